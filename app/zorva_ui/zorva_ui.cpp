// The design system's components live under src/.
namespace zorva::ui {
int designSystemVersion() { return 1; }
}  // namespace zorva::ui
