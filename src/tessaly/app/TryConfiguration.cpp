#include "tessaly/app/TryConfiguration.h"

#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/emulator/EmulatedConfiguration.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/tryout/TryWindow.h"

#include <QPointer>

#include <memory>

namespace Tessaly::Ui {

namespace {

constexpr int CannotRunEntry = 1758;

} // namespace

void attachTryConfiguration(TFTessaloFirmWare &window, Prompter &prompter)
{
    auto open = std::make_shared<QPointer<TryWindow>>();
    window.setTryConfiguration([&window, &prompter, open](const ProjectFileSet &files) {
        QString error;
        std::optional<EmulatedConfiguration> emulated
            = EmulatedConfiguration::compile(files, prompter, CompileDiagnostics::MissingFiles::Skip, &error);
        if (!emulated) {
            if (!error.isEmpty())
                prompter.error(fillPlaces(window.strings().text(CannotRunEntry), {error}));
            return;
        }
        // Closing stops the emulation at once, so its port is free for the new window.
        if (*open)
            (*open)->close();
        auto *tryWindow = new TryWindow(std::move(*emulated), window.configuration(), window.strings(),
                                        window.settings(), prompter, &window);
        tryWindow->setAttribute(Qt::WA_DeleteOnClose);
        *open = tryWindow;
        tryWindow->show();
    });
}

} // namespace Tessaly::Ui
