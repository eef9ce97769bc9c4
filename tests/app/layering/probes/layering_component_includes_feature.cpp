// A view component that reaches into a feature: its header is not found.
#include "feature/user/presentation/user_controller.h"
#include "component/button/qelt_button.h"

int layeringProbe() { return 0; }
