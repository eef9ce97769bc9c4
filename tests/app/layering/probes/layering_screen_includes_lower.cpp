// A screen may compose features and components and use every layer below.
#include "component/button/qelt_button.h"
#include "core/model/enums.h"
#include "feature/user/presentation/user_controller.h"
#include "platform/time/clock.h"
#include "screen/page/profile_pages.h"

int layeringProbe() { return zorva::enumValues<zorva::LogoutReason>().size() > 0 ? 0 : 1; }
