// The main window ended from outside by a termination signal, as the program wires it: the
// signal ends the session (open menus and dialogs cancelled, their loops left), then the
// program's top level closes the window, whose close-down runs once.
#include "tests/client/MainFormRig.h"
#include "tests/support/WhenModal.h"

#include "core/DMRadio.h"
#include "platform/SerialPort.h"
#include "platform/TerminationSignals.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <csignal>

using namespace clienttest;

namespace {

QStringList* gSessionWarnings = nullptr;

void CollectSessionWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (gSessionWarnings && type == QtWarningMsg)
        gSessionWarnings->append(text);
}

// The warnings a close-down gives.
template <typename Close>
QStringList CloseCollectingWarnings(Close close)
{
    QStringList warnings;
    gSessionWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(CollectSessionWarning);
    close();
    qInstallMessageHandler(previous);
    gSessionWarnings = nullptr;
    return warnings;
}

TEST_F(MainFormRig, ASignalUnderADialogCancelsItAndTheCloseDownRunsOnce)
{
    Store();
    CreateAndStart();
    int received = 0;
    int ended = 0;
    vx::TerminationSignals termination;
    termination.OnSignal = [&](int) {
        ++received;
        if (Form->EndSession())
            ++ended;
    };
    // The settings dialog with a menu open over it; accepted it would restart the modules.
    QPointer<QMenu> menu;
    bool menuOpenAfter = true;
    Form->SettingsDlg = [&] {
        auto dlg = std::make_unique<SettingsDlgDouble>();
        dlg->ApplicationType = true;
        dlg->OnExecute = [&, d = dlg.get()] {
            QDialog modal(Form.get());
            d->Result = modal.exec();
            menuOpenAfter = menu && menu->isVisible();
        };
        return dlg;
    };
    vxtest::WhenModal<QDialog>([&](QDialog* dialog) {
        menu = new QMenu(dialog);
        menu->addAction(QStringLiteral("Item"));
        menu->popup(dialog->mapToGlobal(QPoint(10, 10)));
        ::raise(SIGTERM);
    });
    Form->SettingsAction->trigger();

    // Back from the dialog as after Cancel: nothing of it applied, the menu gone, and nothing
    // closed down in the middle of the action.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(Form->SessionEnded());
    EXPECT_FALSE(menuOpenAfter);
    EXPECT_EQ(Form->Restarts, 0);
    EXPECT_FALSE(Form->Shutdown());
    EXPECT_EQ(Form->Stops, 0);
    EXPECT_TRUE(Modules->Radio()->RadioComPort()->connected());

    // The top level closes the window; a second signal, taken while the modules stop,
    // starts nothing again.
    ::raise(SIGHUP);
    Form->close();
    ASSERT_TRUE(vxtest::waitUntil([&] { return received == 2; }));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Form->Stops, 1);
    EXPECT_FALSE(Modules->Radio()->RadioComPort()->connected());
    TIniStore ini(TDMApplication::SettingsFileName());
    EXPECT_FALSE(ini.ReadString("Client", "ClientMainForm", "").isEmpty());
    // Closed by its close button, the window takes no signal's end either.
    EXPECT_FALSE(Form->EndSession());
}

TEST_F(MainFormRig, OnceTheSessionEndsAFailedSettingsWriteHoldsNothingUp)
{
    Store();
    CreateAndStart();
    ASSERT_TRUE(Form->EndSession());
    const QStringList warnings = CloseCollectingWarnings([this] { CloseWithSettingsFolderReadOnly(); });

    // No message box waits for an answer; the text goes to the error output.
    EXPECT_TRUE(Form->Messages.isEmpty()) << Form->Messages.join('\n').toStdString();
    EXPECT_TRUE(warnings.join('\n').contains("The settings could not be saved")) << warnings.join('\n').toStdString();
    EXPECT_EQ(Form->Stops, 1);
}

// The close button's close-down shows that the settings could not be saved, and the desktop
// session ends meanwhile (a SIGTERM): the box goes unanswered, its text goes to the error
// output, and the close-down runs on to its end, which ends the program.
TEST_F(MainFormRig, ASignalUnderTheCloseDownsBoxDismissesItAndTheCloseDownEnds)
{
    Store();
    CreateAndStart();
    int leave = 0;
    vx::TerminationSignals termination;
    termination.OnSignal = [&](int) {
        if (Form->EndSession())
            ++leave;
    };
    Form->RealMessageBoxes = true;
    QString boxText;
    bool stuck = false;
    vxtest::WhenModal<QMessageBox>([&](QMessageBox* box) {
        boxText = box->text();
        ::raise(SIGTERM);
        // A box the signal leaves open would hold the test up for good.
        QTimer::singleShot(5000, box, [&stuck, box] {
            stuck = true;
            box->reject();
        });
    });
    const QStringList warnings = CloseCollectingWarnings([this] { CloseWithSettingsFolderReadOnly(); });

    EXPECT_TRUE(boxText.contains("The settings could not be saved")) << boxText.toStdString();
    EXPECT_FALSE(stuck) << "the box waited for an answer";
    EXPECT_TRUE(Form->SessionEnded());
    EXPECT_EQ(leave, 0) << "the close-down under way ends the program itself";
    EXPECT_EQ(Form->Stops, 1);
    EXPECT_FALSE(Modules->Radio()->RadioComPort()->connected());
    EXPECT_TRUE(warnings.join('\n').contains(boxText)) << warnings.join('\n').toStdString();
    EXPECT_FALSE(Form->EndSession());
}

} // namespace
