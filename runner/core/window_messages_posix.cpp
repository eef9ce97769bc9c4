#include "window_messages.h"

namespace zorva::runner {

// The window system here has no registered messages nor a themed frame we
// draw; the toolkit raises the window.
unsigned activateWindowMessage() { return 0; }
NativeWindowEvent classifyNativeMessage(const void*) { return NativeWindowEvent::None; }
void bringToForeground(void*) {}
void applyWindowFrameTheme(void*) {}
void applyProgramIcon(void*) {}

}  // namespace zorva::runner
