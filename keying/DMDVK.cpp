/*
 * Sets up the voice keyer module: it configures the router's control port, gives the router
 * interface that port and default message names, and forwards the interface's callbacks to the
 * voice captions and to the remote link in either direction. Settings are kept under Section, and
 * the interface loads and saves its own alongside them. Separately, a sound player plays msgN.wav
 * files from a local folder, and file errors are reported through OnMessageFileError.
 */
#include "keying/DMDVK.h"

#include "core/DMApplication.h"
#include "core/MicroHamInterface.h"
#include "core/RemoteLinks.h"
#include "keying/DMMessages.h"
#include "platform/SerialPort.h"
#include "platform/SoundFilePlayer.h"

#include <QDir>
#include <QFileInfo>

// Set by the constructor, and cleared by the destructor only while it still points at this
// instance.
TDMDVK* DMDVK = nullptr;

TDMDVK::TDMDVK(QObject* parent)
    : QObject(parent)
    , FComPort(new vx::SerialPort(this))
    , FMicroHamInterface(new TMicroHamInterface(this))
    , FSoundPlayer(new vx::SoundFilePlayer(this))
{
    DMDVK = this;

    // No port until the settings name one.
    vx::SerialPort& port = *FComPort;
    port.setBaudRate(19200);
    port.setDataBits(8);
    port.setStopBits(vx::SerialPort::StopBits::One);
    port.setParity(vx::SerialPort::Parity::None);
    port.setFlowControl(vx::SerialPort::FlowControl::None);
    port.setDtr(false);
    port.setRts(false);
    port.OnAfterOpen = [this] { Fire(DVKComPortEvent, comOpen); };
    port.OnAfterClose = [this] { Fire(DVKComPortEvent, comClosed); };
    port.OnError = [this](const QString&) { Fire(DVKComPortEvent, ComError); };

    TMicroHamInterface& mh = *FMicroHamInterface;
    mh.SetCOMPort(FComPort);
    mh.SetMessageBank(QStringLiteral("Default"));
    // Each of the nine messages has a name before any other is set.
    for (int n = 1; n <= 9; ++n)
        mh.SetMessageName(n, QStringLiteral("Message %1").arg(n));
    // Router names become phone (mtPhone) captions; commands go to the clients when serving and to
    // the server when acting as a client.
    mh.OnMessageName = [this](int n, const QString& name) { MicroHamInterfaceMessageName(n, name); };
    mh.OnSendCommandToClients = [this](const QString& c) { MicroHamInterfaceSendCommandToClients(c); };
    mh.OnSendCommandToServer = [this](const QString& c) { MicroHamInterfaceSendCommandToServer(c); };
}

TDMDVK::~TDMDVK()
{
    // No port or router events into a module being taken apart.
    FComPort->OnAfterOpen = nullptr;
    FComPort->OnAfterClose = nullptr;
    FComPort->OnError = nullptr;
    // The interface is a child as well and outlives this body, so its callbacks are cleared along
    // with the port's.
    FMicroHamInterface->OnMessageName = nullptr;
    FMicroHamInterface->OnSendCommandToClients = nullptr;
    FMicroHamInterface->OnSendCommandToServer = nullptr;
    if (DMDVK == this)
        DMDVK = nullptr;
}

void TDMDVK::SetPlayMessagesFolder(const QString& value)
{
    if (value != FPlayMessagesFolder)
        FPlayMessagesFolder = value;
}

// --- Settings -------------------------------------------------------------------------------

void TDMDVK::IniRead()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    FUseDVK = ini.ReadBool(Section, QStringLiteral("Enabled"), false);
    FComPort->setPort(ini.ReadString(Section, QStringLiteral("Port"), QString()));
    FPlayMessages = ini.ReadBool(Section, QStringLiteral("PlayMessages"), false);
    SetPlayMessagesFolder(ini.ReadString(Section, QStringLiteral("PlayMessagesFolder"), QString()));
    FMicroHamInterface->IniRead();
}

void TDMDVK::IniWrite()
{
    if (!DMApplication)
        return;
    TIniStore& ini = *DMApplication->IniRegistry();
    ini.WriteBool(Section, QStringLiteral("Enabled"), FUseDVK);
    ini.WriteString(Section, QStringLiteral("Port"), FComPort->port());
    ini.WriteBool(Section, QStringLiteral("PlayMessages"), FPlayMessages);
    ini.WriteString(Section, QStringLiteral("PlayMessagesFolder"), FPlayMessagesFolder);
    FMicroHamInterface->IniWrite();
}

// --- Router ---------------------------------------------------------------------------------

bool TDMDVK::MessagesUse() const
{
    // False while the application object is absent, so Open does nothing then.
    return DMApplication && DMApplication->PositionMessages().Use;
}

void TDMDVK::Open()
{
    // Without the message panel in use the router is not opened at all, while Close still calls
    // the interface's Close.
    if (!MessagesUse())
        return;
    FMicroHamInterface->SetApplicationType(ApplicationType());
    FMicroHamInterface->Open();
}

void TDMDVK::Close()
{
    FMicroHamInterface->Close();
}

void TDMDVK::MicroHamInterfaceMessageName(int MessageNo, const QString& MessageName)
{
    if (FMessages)
        FMessages->SetMessageCaption(mtPhone, MessageNo, MessageName);
}

void TDMDVK::MicroHamInterfaceSendCommandToClients(const QString& ACommand)
{
    if (FServer)
        FServer->ServerBroadcastMessage(ACommand);
}

void TDMDVK::MicroHamInterfaceSendCommandToServer(const QString& ACommand)
{
    if (FClient)
        FClient->Send(ACommand);
}

// --- Local sound files ----------------------------------------------------------------------

QString TDMDVK::MessageFileName(int n) const
{
    if (FPlayMessagesFolder.isEmpty())
        return {};
    // Example: folder "D:/dvk" and n 3 give "D:/dvk/msg3.wav". Qt accepts the forward slash, and
    // the error text converts it to native form.
    return FPlayMessagesFolder + QStringLiteral("/msg%1.wav").arg(n);
}

bool TDMDVK::PlayMessageFile(int n)
{
    // Outside 1..9 nothing is stopped, so whatever is playing keeps playing.
    if (n < 1 || n > 9)
        return false;
    const QString file = MessageFileName(n);
    // A missing file is the usual case (not every message has one) and plays nothing.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        // Stopping here keeps an earlier message from sounding on after the request for one
        // without a file.
        FSoundPlayer->stop();
        return false;
    }
    if (FSoundPlayer->play(file))
        return true;
    // Reached only for a file that exists: the message number, its native path and the player's
    // reason.
    Fire(OnMessageFileError, QStringLiteral("The sound file of message %1 cannot be played: %2\n%3")
                                 .arg(n)
                                 .arg(QDir::toNativeSeparators(file), FSoundPlayer->lastError()));
    return false;
}

void TDMDVK::StopMessageFile()
{
    FSoundPlayer->stop();
}

bool TDMDVK::MessageFilePlaying() const
{
    return FSoundPlayer->isPlaying();
}
