#include "platform/shell/shell_execute_launcher.h"
#include "platform/shell/shell_execute_result.h"

#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <windows.h>

namespace sonavek {

namespace {

std::intptr_t shellExecute(const std::wstring& address) {
    // The shell's handlers may use COM; it asks for a single-threaded apartment and no DDE of
    // the old OLE 1 kind.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto code = reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (SUCCEEDED(com))
        CoUninitialize();
    return code;
}

} // namespace

ShellExecuteLauncher::ShellExecuteLauncher() = default;

ShellExecuteLauncher::~ShellExecuteLauncher() {
    for (std::thread& launch : launches_)
        launch.join();
}

void ShellExecuteLauncher::open(const QString& address, LaunchDone done) {
    auto launch = launches_.emplace(launches_.end());
    *launch = std::thread(
        [this, launch, address = address.toStdWString(), done = std::move(done)]() mutable {
            const int code = shellExecute(address);
            const LaunchOutcome outcome = launchOutcomeOfShellExecute(code);
            // Queued to the launcher's thread; the destructor joins this thread before context_
            // goes, and Qt drops what is still queued for it then.
            QMetaObject::invokeMethod(
                &context_,
                [this, launch, outcome, code, done = std::move(done)] {
                    launch->join(); // it has handed over its verdict and is ending
                    launches_.erase(launch);
                    done(outcome, code);
                },
                Qt::QueuedConnection);
        });
}

} // namespace sonavek
