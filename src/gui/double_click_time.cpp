#include "gui/double_click_time.h"

#include <wx/settings.h>

namespace
{
// GTK's own default, where the system names no double-click time.
constexpr std::chrono::milliseconds kDefaultDoubleClick{400};
} // namespace

std::chrono::milliseconds DoubleClickTime()
{
    const int millis = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
    return millis > 0 ? std::chrono::milliseconds(millis) : kDefaultDoubleClick;
}
