/*
 * Builds the program's data modules in a fixed order, keeps them, wires them to one another and
 * runs the named steps of start-up and close-down against them. The constructor creates each
 * module in the client or server order, then the TDM, wires every module's links, and only then
 * calls DataModuleCreate. Run takes one step of module and operation. It tries the special steps
 * first, which are chosen mostly by operation alone. Otherwise it calls the module's own IniRead,
 * IniWrite, Open or Close where that module's type has one. An empty string means done, and any
 * other text is the error.
 */
#include "client/DataModules.h"

#include "core/DMApplication.h"
#include "core/DMRadio.h"
#include "core/MicroHamInterface.h"
#include "core/cat/FTCATInterface.h"
#include "dx/DMDX.h"
#include "keying/DMCW.h"
#include "keying/DMDVK.h"
#include "keying/DMFlexControl.h"
#include "keying/DMMessages.h"
#include "keying/DMRTTY.h"
#include "log/DMLog.h"
#include "platform/SerialPort.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMPlayback.h"
#include "remote/DMServer.h"
#include "remote/IPCServer.h"

#include <QAction>
#include <QCoreApplication>

namespace {

using M = TDMModule;
using O = TDMOperation;

// Both orders hold the same fourteen modules and differ only in sequence; the sequence sets the
// creation order and, through the destructor's back-to-front loop, the reverse order of
// destruction.
const M ClientOrder[] = {M::Application, M::Radio,       M::DX,  M::CW,       M::AudioClient,
                         M::AudioServer, M::DVK,         M::FlexControl,      M::Log,
                         M::Messages,    M::Playback,    M::Client, M::Server, M::RTTY};
const M ServerOrder[] = {M::Application, M::Radio,       M::CW,  M::AudioClient, M::AudioServer,
                         M::Server,      M::DVK,         M::Messages,         M::RTTY,
                         M::Client,      M::DX,          M::FlexControl,      M::Playback, M::Log};

// The error text Run returns when the step's module has no operation of that name, or the module
// is None or IPCServer with no special handling.
QString NoSuchStep(const TDMStep& step)
{
    return QStringLiteral("%1 is no step of the start-up").arg(StepName(step));
}

} // namespace

std::unique_ptr<TDataModules> CreateClientDataModules()
{
    return std::make_unique<TDataModules>(TModuleOrder::Client);
}

QString ClientTitle()
{
    return QStringLiteral("Vornix CAT & Remote Control");
}

// Keeps the module in FOwned for the destructor and returns the same pointer, so a field can be
// set in the same statement.
template <typename T>
T* TDataModules::Own(T* module)
{
    FOwned.emplace_back(module);
    return module;
}

TDataModules::TDataModules(TModuleOrder order)
{
    if (order == TModuleOrder::Client) {
        for (const M m : ClientOrder)
            Create(m);
    } else {
        for (const M m : ServerOrder)
            Create(m);
    }
    // The TDM must exist before Wire, which hands it to the modules, and DataModuleCreate runs
    // only after every link is set.
    FDM = Own(new TDM(this));
    Wire();
    FDM->DataModuleCreate();
}

TDataModules::~TDataModules()
{
    // Steps and events end here: the modules below may already be gone when one would run.
    FDM->OnStepError = nullptr;
    // Popping from the back destroys in reverse order of creation: the TDM, made last, goes first,
    // and Application, first in both orders, goes last.
    while (!FOwned.empty())
        FOwned.pop_back();
}

void TDataModules::Create(TDMModule module)
{
    switch (module) {
    case M::Application: FApplication = Own(new TDMApplication); break;
    case M::Radio:
        FRadio = Own(new TDMRadio);
        // The radio module owns the IPC server.
        FIPCServer = new TIPCServer(FRadio);
        break;
    case M::DX: FDX = Own(new TDMDX); break;
    case M::CW: FCW = Own(new TDMCW); break;
    case M::AudioClient: FAudioClient = Own(new TDMAudioClient); break;
    case M::AudioServer: FAudioServer = Own(new TDMAudioServer); break;
    case M::DVK: FDVK = Own(new TDMDVK); break;
    case M::FlexControl: FFlexControl = Own(new TDMFlexControl); break;
    case M::Log: FLog = Own(new TDMLog); break;
    case M::Messages: FMessages = Own(new TDMMessages); break;
    case M::Playback: FPlayback = Own(new TDMPlayback); break;
    case M::Client: FClient = Own(new TDMClient); break;
    case M::Server: FServer = Own(new TDMServer); break;
    case M::RTTY: FRTTY = Own(new TDMRTTY); break;
    // None creates nothing, and the IPC server is created in the Radio case.
    case M::None:
    case M::IPCServer: break;
    }
}

void TDataModules::Wire()
{
    // Every module field except FFlexControl and FAudioClient is dereferenced here, so any module
    // order must include all of them; both orders do.
    TDM* dm = FDM;
    FApplication->SetDM(dm);

    FRadio->SetDM(dm);
    FRadio->SetServer(FServer);
    FRadio->SetClient(FClient);
    FRadio->SetIPCServer(FIPCServer);

    FCW->SetDM(dm);
    FCW->SetServer(FServer);
    FCW->SetClient(FClient);
    FCW->SetRadio(FRadio);

    FRTTY->SetDM(dm);
    FRTTY->SetServer(FServer);
    FRTTY->SetClient(FClient);

    FDVK->SetDM(dm);
    FDVK->SetServer(FServer);
    FDVK->SetClient(FClient);
    FDVK->SetMessages(FMessages);

    FMessages->SetDM(dm);
    FMessages->SetRadio(FRadio);
    FMessages->SetCW(FCW);
    FMessages->SetDVK(FDVK);
    FMessages->SetRTTY(FRTTY);

    // The DVK's MicroHam interface is the one instance handed to both client and server.
    TMicroHamInterface* router = FDVK->MicroHamInterface();
    FClient->SetDM(dm);
    FClient->SetRadio(FRadio);
    FClient->SetCW(FCW);
    FClient->SetMessages(FMessages);
    FClient->SetRTTY(FRTTY);
    FClient->SetMicroHam(router);
    FClient->SetDX(FDX);
    FClient->SetAudioClient(FAudioClient);

    FServer->SetDM(dm);
    FServer->SetRadio(FRadio);
    FServer->SetCW(FCW);
    FServer->SetMessages(FMessages);
    FServer->SetRTTY(FRTTY);
    FServer->SetMicroHam(router);

    FAudioServer->SetServer(FServer);

    TDMDX* dx = FDX;
    // Capturing the DX module rather than the call sign makes each call read the current call, not
    // the one at wiring time.
    FLog->SetMyCallSource([dx] { return dx->DXSpots()->MyCall(); });

    FPlayback->SetFTCATInterface(FRadio->FTCATInterface());
    FPlayback->SetCW(FCW);
}

namespace {

// The operations a module has under their own names: its settings, and its opening and
// closing where it has them.  False when it has none of that name.
template <typename T>
bool RunCommon(T* module, TDMOperation operation)
{
    // The requires checks are made at compile time, so a module type without the named method
    // compiles to a false return; Run turns that into NoSuchStep.
    switch (operation) {
    case O::IniRead:
        if constexpr (requires { module->IniRead(); }) {
            module->IniRead();
            return true;
        }
        break;
    case O::IniWrite:
        if constexpr (requires { module->IniWrite(); }) {
            module->IniWrite();
            return true;
        }
        break;
    case O::Open:
        if constexpr (requires { module->Open(); }) {
            module->Open();
            return true;
        }
        break;
    case O::Close:
        if constexpr (requires { module->Close(); }) {
            module->Close();
            return true;
        }
        break;
    default: break;
    }
    return false;
}

} // namespace

// Returns an empty string for a special step that succeeded, error text for one that failed, and
// nullopt when the step is not special and Run should dispatch it by module.
std::optional<QString> TDataModules::RunSpecial(const TDMStep& step)
{
    TFTCATInterface* cat = FRadio->FTCATInterface();
    // These cases match on the operation alone; the step's module is not looked at.
    switch (step.Operation) {
    case O::ProcessMessages: QCoreApplication::processEvents(); return QString();
    // A port that does not open is reported by the radio module's port event; the program
    // runs on without CAT.
    case O::OpenCATPort:
        cat->SetUsingCOMPort(true);
        cat->Open();
        return QString();
    case O::OpenCATRemote:
        cat->SetUsingCOMPort(false);
        cat->Open();
        return QString();
    case O::ClosePort: FRadio->RadioComPort()->close(); return QString();
    case O::CloseCAT: cat->Close(); return QString();
    case O::OpenSidetone:
        if (FCW->UseSidetone())
            FCW->CWSidetoneOpen();
        return QString();
    case O::CloseSidetone: FCW->CWSidetone()->Close(); return QString();
    case O::CloseWinKeyer: FCW->WinKey()->WKClose(); return QString();
    // Only when a remote base is chosen (index 0 or more) are its host, audio port and credentials
    // copied to the audio client before it opens; otherwise the step does nothing and still
    // succeeds.
    case O::OpenActive:
        if (FClient->ActiveRemoteBase() >= 0) {
            const TRemoteBaseParameter base = FClient->GetActiveRemoteBase();
            FAudioClient->SetHost(base.Host);
            FAudioClient->SetAudioPort(base.AudioPort);
            FAudioClient->SetUsername(base.Username);
            FAudioClient->SetPassword(base.Password);
            FAudioClient->Open();
        }
        return QString();
    case O::CloseMicroHam: FDVK->MicroHamInterface()->Close(); return QString();
    case O::WireLog: {
        TLogInterface* log = FLog->LogInterface();
        FCW->SetLogInterface(log);
        FRTTY->SetLogInterface(log);
        log->SetMyCall(FDX->DXSpots()->MyCall());
        log->SetMyLocator(FDX->DXSpots()->MyLocator());
        return QString();
    }
    case O::Update: FClient->Update(); return QString();
    case O::DisableConnect: FClient->ClientConnectAction->setEnabled(false); return QString();
    default: break;
    }
    // Open has no case in the switch above, so an IPCServer open lands here. It fails only when
    // the server is enabled yet not active after Open; a disabled server that stays closed counts
    // as success.
    if (step.Module == M::IPCServer && step.Operation == O::Open) {
        FIPCServer->Open();
        if (FIPCServer->Enabled() && !FIPCServer->Active())
            return FIPCServer->ErrorString();
        return QString();
    }
    if (step.Module == M::IPCServer && step.Operation == O::Close) {
        FIPCServer->Close();
        return QString();
    }
    return std::nullopt;
}

QString TDataModules::Run(const TDMStep& step)
{
    // Special steps win even when the step names a module that also has an operation of that name.
    if (const std::optional<QString> special = RunSpecial(step))
        return *special;
    const O op = step.Operation;
    bool done = false;
    switch (step.Module) {
    // A settings file that cannot be written is reported by the settings module's own event.
    case M::Application: done = RunCommon(FApplication, op); break;
    case M::Radio: done = RunCommon(FRadio, op); break;
    case M::DX: done = RunCommon(FDX, op); break;
    case M::CW: done = RunCommon(FCW, op); break;
    case M::AudioClient: done = RunCommon(FAudioClient, op); break;
    case M::AudioServer: done = RunCommon(FAudioServer, op); break;
    case M::DVK: done = RunCommon(FDVK, op); break;
    case M::FlexControl: done = RunCommon(FFlexControl, op); break;
    case M::Log: done = RunCommon(FLog, op); break;
    case M::Messages: done = RunCommon(FMessages, op); break;
    case M::Playback: done = RunCommon(FPlayback, op); break;
    case M::Client: done = RunCommon(FClient, op); break;
    case M::Server: done = RunCommon(FServer, op); break;
    case M::RTTY: done = RunCommon(FRTTY, op); break;
    case M::None:
    case M::IPCServer: break;
    }
    // For example, Open on Log succeeds only if TDMLog has an Open method; otherwise the caller
    // gets the NoSuchStep text.
    return done ? QString() : NoSuchStep(step);
}
