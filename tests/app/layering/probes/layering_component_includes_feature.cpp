// A view component that reaches into a feature: its header is not found.
#include "component/button/qelt_button.h"
#include "feature/user/presentation/user_controller.h"

int layeringProbe() { return 0; }
