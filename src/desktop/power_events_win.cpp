#include "desktop/power_events.h"

#include <windows.h>

namespace {

// WM_POWERBROADCAST goes to every top-level window, but not to the
// message-only windows Qt keeps for itself, and Qt makes a window of ours only
// when it is first shown: the notices get a hidden top-level window of their
// own.
const wchar_t WindowClass[] = L"KorvelPopPowerEvents";

class WindowsPowerEvents final : public PowerEvents {
public:
    WindowsPowerEvents()
    {
        HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = &WindowsPowerEvents::windowProc;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = WindowClass;
        ::RegisterClassW(&windowClass); // a second instance finds it registered
        window_ = ::CreateWindowExW(0, WindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
        if (window_)
            ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        batteryLow_ = batteryLowNow();
    }
    ~WindowsPowerEvents() override
    {
        if (window_) {
            ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
            ::DestroyWindow(window_);
        }
    }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_POWERBROADCAST) {
            if (auto* self = reinterpret_cast<WindowsPowerEvents*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
                self->onPowerBroadcast(wParam);
            return TRUE;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void onPowerBroadcast(WPARAM event)
    {
        switch (event) {
        case PBT_APMSUSPEND:
            // The system sleeps once this returns: the listeners' work is done by then.
            emit notice(PowerNotice::Suspend);
            break;
        case PBT_APMRESUMEAUTOMATIC:
            // Comes after every wake-up, with or without the user; the
            // user-present resume (PBT_APMRESUMESUSPEND) follows it and is not
            // a second wake-up.
            emit notice(PowerNotice::Resume);
            break;
        case PBT_APMPOWERSTATUSCHANGE: {
            // Told once on reaching the warning level, not on every change below it.
            const bool low = batteryLowNow();
            if (low && !batteryLow_)
                emit notice(PowerNotice::BatteryLow);
            batteryLow_ = low;
            break;
        }
        default:
            break;
        }
    }

    static bool batteryLowNow()
    {
        SYSTEM_POWER_STATUS status = {};
        if (!::GetSystemPowerStatus(&status) || status.BatteryFlag == 255 || (status.BatteryFlag & 128))
            return false; // unknown, or no battery
        return (status.BatteryFlag & (2 | 4)) != 0 && status.ACLineStatus != 1;
    }

    HWND window_ = nullptr;
    bool batteryLow_ = false;
};

} // namespace

std::unique_ptr<PowerEvents> MakePowerEvents()
{
    return std::make_unique<WindowsPowerEvents>();
}
