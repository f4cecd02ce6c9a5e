// VornixClient: the style, the shipped data files, every data module in the program's order,
// then the main window.
#include "client/DataModules.h"
#include "client/widgets/ClientStyle.h"
#include "client/widgets/MainForm.h"
#include "core/DataFiles.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The names the desktop knows the program by.  Its title is no display name: the window
    // system would append that to every window's title.
    QApplication::setApplicationName(QStringLiteral("VornixClient"));
    QApplication::setDesktopFileName(QStringLiteral("VornixClient"));
    ApplyClientStyle();
    // What an installer would have put in place; a file that cannot be copied is only missing.
    if (!InstallDataFiles())
        std::fprintf(stderr, "VornixClient: some data files could not be copied to %s\n",
                     qPrintable(GetCommonDataFileName(QString())));

    std::unique_ptr<TDataModules> modules = CreateClientDataModules();
    auto form = std::make_unique<TMainForm>(modules.get());

    // The end of the desktop session, a service stop (SIGTERM), the terminal going (SIGHUP) or
    // Ctrl+C (SIGINT) close the program as its close button does.  Taken over before the
    // window's first stage opens any device (one earlier still ends the program at once, with
    // nothing open to close).
    // Every event loop is left, also a dialog's (even one opened during start-up, before the
    // program's own loop runs), so the window closes below with nothing half done beneath it.
    // A close-down already under way only has its message box dismissed and ends the program
    // itself.  The signals stay taken to the process's end: a second one during the teardown
    // below must not cut it short.
    vx::TerminationSignals termination;
    termination.KeepUntilExit();
    termination.OnSignal = [&form](int) {
        if (form->EndSession())
            QCoreApplication::exit(0);
    };

    form->FormCreate();
    int result = 0;
    if (!form->SessionEnded()) {
        form->show();
        result = app.exec();
    }
    // The end is under way; the window goes below, so a later signal must not reach it.
    termination.OnSignal = nullptr;
    if (form->SessionEnded())
        form->close();
    // The window lets go of the modules before they go.
    form.reset();
    modules.reset();
    return result;
}
