/*
 * Adapts vx::VolumeControl to the TAudioVolume interface: the constructor sets every VolumeControl
 * callback to a handler here, connects, and takes the server state (device list, default sink, own
 * streams). Handlers compare each notified value with the last one seen and with the program's own
 * last change, so repeats are dropped and events carry ByMyAction. A setter that fails while the
 * server is stalled leaves a pending flag or value, which ApplyPending replays when the server
 * answers again (HandleServerAnswers) or is back (HandleServerBack). Losing the server clears
 * devices, streams and own-change marks, and reports each device removed.
 */
#include "remote/AudioVolume.h"

#include "core/RCTypes.h"
#include "platform/VolumeControl.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Tolerance for recognising the echo of an own volume change: a setting of 0.5 matches a notified
// 0.50005 but not 0.5002.
constexpr float OwnChangeTolerance = 0.0001f;
// Format tag put on the mix format of a sink whose samples are float.
constexpr uint16_t WaveFormatIeeeFloat = 3;

// True when a notification repeats a (volume within 1e-6, same mute); such notifications raise no
// event.
bool SameValues(const TVolMute& a, float Volume, bool Mute)
{
    return std::fabs(a.Volume - Volume) < 1e-6f && a.Muted == Mute;
}
} // namespace

TAudioVolume::TAudioVolume(QObject* parent)
    : QObject(parent)
    , FControl(std::make_unique<vx::VolumeControl>())
{
    // The callbacks are set before connecting, so no notification finds a handler missing; each
    // lambda only unpacks VolumeState into the handler's parameters.
    FControl->onSinkVolume = [this](const QString& Sink, vx::VolumeState St) { HandleSinkVolume(Sink, St.volume, St.muted); };
    // The whole list is rebuilt before firing, so AudioDeviceCount and AudioDeviceInfo already
    // include or exclude the sink when the owner's handler runs.
    FControl->onSinkAdded = [this](uint32_t, const QString& Sink) {
        RebuildDeviceList();
        Fire(OnDeviceStateChange, Sink, DeviceStateAdded);
    };
    FControl->onSinkRemoved = [this](uint32_t, const QString& Sink) {
        RebuildDeviceList();
        Fire(OnDeviceStateChange, Sink, DeviceStateRemoved);
    };
    FControl->onDefaultSinkChanged = [this](const QString& Sink) { HandleDefaultSink(Sink); };
    FControl->onOwnStream = [this](uint32_t Stream, vx::VolumeState St, bool Added) {
        HandleOwnStream(Stream, St.volume, St.muted, Added);
    };
    FControl->onOwnStreamRemoved = [this](uint32_t Stream) { HandleOwnStreamRemoved(Stream); };
    FControl->onServerLost = [this] { HandleServerLost(); };
    FControl->onServerBack = [this] { HandleServerBack(); };
    FControl->onServerAnswers = [this] { HandleServerAnswers(); };

    // Ready stays false; VolumeControl keeps trying in the background, and HandleServerBack takes
    // the state once a connection succeeds.
    if (!FControl->connectToServer()) {
        FLastError = QStringLiteral("Error: Unable to instantiate device enumerator: ") + FControl->lastError();
        return;
    }
    TakeServerState();
}

TAudioVolume::~TAudioVolume() = default;

void TAudioVolume::TakeServerState()
{
    // Stalled is checked right after the list, so an unanswered sinks() is not taken for a
    // computer without playback devices.
    RebuildDeviceList();
    if (FControl->stalled())
        return SetUpNotAnswered();
    if (FDevices.empty()) {
        // Without a playback device there is nothing to control; the owner checks Ready.
        FLastError = QStringLiteral("Error: No device to be controlled");
        return;
    }
    // A default that is not in the list leaves FDefaultAudioDevice as it was.
    const QString def = FControl->defaultSinkName();
    for (const auto& d : FDevices)
        if (d.DeviceId == def)
            FDefaultAudioDevice = d;
    FOwnStreams = FControl->ownStreams();
    if (!FOwnStreams.empty()) {
        // When the program already set its volume, every existing stream gets it; otherwise the
        // first stream's values become both the session and the last seen value, so its first
        // notification raises no event.
        if (FSessionSet) {
            for (uint32_t s : FOwnStreams)
                ApplySession(s);
        } else if (auto v = FControl->streamVolume(FOwnStreams.front())) {
            FSession = FSessionSeen = TVolMute{v->volume, v->muted};
        }
    }
    // A query after the list may have gone unanswered too; then the whole set-up counts as not
    // taken.
    if (FControl->stalled())
        return SetUpNotAnswered();
    FLastError.clear();
    FReady = true;
}

void TAudioVolume::SetUpNotAnswered()
{
    // With the list cleared AudioDeviceCount is 0 while Ready is false, and HandleServerAnswers
    // retakes the set-up because Ready is false.
    FDevices.clear();
    FOwnStreams.clear();
    FReady = false;
    FLastError = QStringLiteral("Error: Unable to retrieve device collection: ") + FControl->lastError();
}

void TAudioVolume::HandleServerLost()
{
    // Every device and stream went with the sound server: nothing may look controllable, and
    // no change is taken that could not be applied.
    const bool wasActive = !FOwnStreams.empty();
    // The list is moved out first, so handlers of the removal events already see no devices.
    const std::vector<TDeviceInfo> gone = std::move(FDevices);
    FDevices.clear();
    FOwnStreams.clear();
    FReady = false;
    FLastError = QStringLiteral("Error: The connection to the sound server was lost");
    FPeakMeter = false;
    FMasterPeakStarted = false;
    FMasterSeen.reset();
    // Own-change marks of the old connection must not make a notification from the new one look
    // like an echo.
    MyVolSet = MyMuteSet = MyMasterVolSet = MyMasterMuteSet = false;
    // The program's volume goes to its streams with the set-up when the server is back.
    FSessionVolumePending = FSessionMutePending = false;
    for (const TDeviceInfo& d : gone)
        Fire(OnDeviceStateChange, d.DeviceId, DeviceStateRemoved);
    if (wasActive && !FSuppressEvent)
        Fire(OnSessionStateEvent, AudioSessionStateInactive);
}

void TAudioVolume::HandleServerBack()
{
    // Read before TakeServerState overwrites it; the default-change event fires only when Ready
    // and the default really differs.
    const QString previousDefault = FDefaultAudioDevice.DeviceId;
    TakeServerState();
    for (const TDeviceInfo& d : FDevices)
        Fire(OnDeviceStateChange, d.DeviceId, DeviceStateAdded);
    // The selected device's values are read again, so the first notification of the new connection
    // raises an event only for a real change.
    if (!FSelectedDevice.DeviceId.isEmpty())
        if (auto v = FControl->sinkVolume(FSelectedDevice.DeviceId))
            FMasterSeen = TVolMute{v->volume, v->muted};
    if (FReady && FDefaultAudioDevice.DeviceId != previousDefault) {
        TDeviceInfo info = FDefaultAudioDevice;
        Fire(OnDefaultDeviceChange, info);
    }
    if (FReady)
        ApplyPending();
}

void TAudioVolume::HandleServerAnswers()
{
    if (!FReady) {
        // The set-up was cut short: take it now, as for a server that is back.
        if (FControl->isConnected())
            HandleServerBack();
        return;
    }
    // Ready: only what was set or selected meanwhile is left to do.
    ApplyPending();
}

void TAudioVolume::ApplyPending()
{
    // A selected device whose read stalled is read now; if it stalls again it stays unread.
    if (FSelectedUnread && !FSelectedDevice.DeviceId.isEmpty())
        FSelectedUnread = !ReadSelectedDevice();
    // The flags are taken and cleared first: a setter that stalls again sets them anew, while a
    // failure that is not a stall drops the value.
    const bool volume = std::exchange(FSessionVolumePending, false);
    const bool mute = std::exchange(FSessionMutePending, false);
    for (uint32_t s : FOwnStreams) {
        if (volume && !FControl->setStreamVolume(s, FSession.Volume) && FControl->stalled())
            FSessionVolumePending = true;
        if (mute && !FControl->setStreamMute(s, FSession.Muted) && FControl->stalled())
            FSessionMutePending = true;
    }
    // Emptied before applying; ApplyMasterVolume and ApplyMasterMute set it again only on a new
    // stall.
    if (FMasterVolumePending)
        ApplyMasterVolume(*std::exchange(FMasterVolumePending, std::nullopt));
    if (FMasterMutePending)
        ApplyMasterMute(*std::exchange(FMasterMutePending, std::nullopt));
}

void TAudioVolume::RebuildDeviceList()
{
    FDevices.clear();
    for (const auto& s : FControl->sinks())
        FDevices.push_back({s.description, s.name});
}

bool TAudioVolume::SelectAudioDevice(uint32_t DeviceIndex)
{
    if (DeviceIndex >= FDevices.size())
        return false;
    const TDeviceInfo device = FDevices[DeviceIndex];
    if (device.DeviceId == FSelectedDevice.DeviceId)
        return false;
    FSelectedDevice = device;
    // Own-change marks, pending values and the peak meter belong to the previous device; the meter
    // restarts on the next GetMasterPeak.
    MyMasterVolSet = MyMasterMuteSet = false;
    FMasterVolumePending.reset();
    FMasterMutePending.reset();
    FMasterPeakStarted = false;
    // Set while the sound server does not answer; ApplyPending reads the device then.
    FSelectedUnread = !ReadSelectedDevice();
    return true;
}

bool TAudioVolume::ReadSelectedDevice()
{
    // Reset first, so a sink no longer in the list leaves an empty format and 0 channels.
    FDeviceMixFormat = vx::WaveFormatEx{};
    FMasterChannels = 0;
    FMasterSeen.reset();
    for (const auto& s : FControl->sinks()) {
        if (s.name != FSelectedDevice.DeviceId)
            continue;
        // For example, a 48000 Hz stereo sink with 32-bit float samples gives pcmWaveFormat(48000,
        // 2, 32) with wFormatTag 3.
        FDeviceMixFormat = vx::pcmWaveFormat(s.sampleRate, uint16_t(s.channels), uint16_t(s.bitsPerSample));
        if (s.floatSamples)
            FDeviceMixFormat.wFormatTag = WaveFormatIeeeFloat;
        FMasterChannels = uint32_t(s.channels);
    }
    if (auto v = FControl->sinkVolume(FSelectedDevice.DeviceId))
        FMasterSeen = TVolMute{v->volume, v->muted};
    // The result depends only on a stall, so a sink that vanished counts as read.
    return !FControl->stalled();
}

TDeviceInfo TAudioVolume::AudioDeviceInfo(uint32_t DeviceIndex) const
{
    return DeviceIndex < FDevices.size() ? FDevices[DeviceIndex] : TDeviceInfo{};
}

// --- this program's volume ---------------------------------------------------------------------

float TAudioVolume::GetVolume() const
{
    // The kept value is returned, not queried, so it holds with no stream playing.
    return FReady ? FSession.Volume : 0.0f;
}

bool TAudioVolume::IsMuted() const
{
    return FReady && FSession.Muted;
}

void TAudioVolume::SetVolume(float Value)
{
    // The negated range test also rejects NaN.
    if (!FReady || !(Value >= 0.0f && Value <= 1.0f))
        return;
    MyVolSet = true;
    MyVolVal = Value;
    FSession.Volume = Value;
    FSessionSet = true;
    // What the sound server does not take now it takes once it answers again.
    FSessionVolumePending = false;
    for (uint32_t s : FOwnStreams)
        if (!FControl->setStreamVolume(s, Value) && FControl->stalled())
            FSessionVolumePending = true;
    // With nothing playing the program's volume is ours alone: notify as the sound server
    // would for a stream.
    if (FOwnStreams.empty())
        QMetaObject::invokeMethod(this, [this, v = FSession] { HandleSessionValues(v.Volume, v.Muted); }, Qt::QueuedConnection);
}

void TAudioVolume::SetMute(bool Value)
{
    if (!FReady)
        return;
    MyMuteSet = true;
    MyMuteVal = Value;
    FSession.Muted = Value;
    FSessionSet = true;
    FSessionMutePending = false;
    for (uint32_t s : FOwnStreams)
        if (!FControl->setStreamMute(s, Value) && FControl->stalled())
            FSessionMutePending = true;
    // The same queued self-notification as in SetVolume.
    if (FOwnStreams.empty())
        QMetaObject::invokeMethod(this, [this, v = FSession] { HandleSessionValues(v.Volume, v.Muted); }, Qt::QueuedConnection);
}

// Both values are sent; one that stalls is marked pending, and ApplyPending then sends it to every
// own stream.
void TAudioVolume::ApplySession(uint32_t Stream)
{
    if (!FControl->setStreamVolume(Stream, FSession.Volume) && FControl->stalled())
        FSessionVolumePending = true;
    if (!FControl->setStreamMute(Stream, FSession.Muted) && FControl->stalled())
        FSessionMutePending = true;
}

void TAudioVolume::HandleOwnStream(uint32_t Stream, float Volume, bool Mute, bool Added)
{
    if (Added) {
        // A stream joining the program's playback takes the program's volume; that raises no
        // volume event, only the change of the session's state when it is the first.
        if (std::find(FOwnStreams.begin(), FOwnStreams.end(), Stream) == FOwnStreams.end())
            FOwnStreams.push_back(Stream);
        if (FSessionSet) {
            ApplySession(Stream);
        } else {
            FSession = FSessionSeen = TVolMute{Volume, Mute};
        }
        // Active is fired only for the first stream; later streams join a session already active.
        if (FOwnStreams.size() == 1 && !FSuppressEvent)
            Fire(OnSessionStateEvent, AudioSessionStateActive);
        return;
    }
    // A value still waiting for the sound server is not undone by news from before it.
    if (!FSessionVolumePending)
        FSession.Volume = Volume;
    if (!FSessionMutePending)
        FSession.Muted = Mute;
    // The event is decided against FSessionSeen, not FSession, which a pending value may have kept
    // unchanged.
    HandleSessionValues(Volume, Mute);
}

void TAudioVolume::HandleSessionValues(float Volume, bool Mute)
{
    // For example, with FSessionSeen {0.5, false} a notification {0.5, true} fires, by this
    // program when MyMuteSet holds true.
    if (SameValues(FSessionSeen, Volume, Mute))
        return;
    FSessionSeen = TVolMute{Volume, Mute};
    const bool byMe = MatchOwnChange(MyVolSet, MyVolVal, MyMuteSet, MyMuteVal, Volume, Mute);
    if (!FSuppressEvent)
        Fire(OnVolumeEvent, byMe, Volume, Mute);
}

void TAudioVolume::HandleOwnStreamRemoved(uint32_t Stream)
{
    auto it = std::find(FOwnStreams.begin(), FOwnStreams.end(), Stream);
    // An unknown stream is ignored; the last one leaving turns the peak meter off and the session
    // inactive.
    if (it == FOwnStreams.end())
        return;
    FOwnStreams.erase(it);
    if (FOwnStreams.empty()) {
        FPeakMeter = false;
        if (!FSuppressEvent)
            Fire(OnSessionStateEvent, AudioSessionStateInactive);
    }
}

// Volume is tried first and one notification clears at most one mark: after SetVolume(0.3) and
// SetMute(true), {0.3, false} clears the volume mark and a later {0.3, true} the mute mark.
bool TAudioVolume::MatchOwnChange(bool& VolSet, float VolVal, bool& MuteSet, bool MuteVal, float Volume, bool Mute)
{
    if (VolSet && std::fabs(VolVal - Volume) < OwnChangeTolerance) {
        VolSet = false;
        return true;
    }
    if (MuteSet && MuteVal == Mute) {
        MuteSet = false;
        return true;
    }
    return false;
}

// --- the selected device -----------------------------------------------------------------------

float TAudioVolume::GetMasterVolume() const
{
    if (FSelectedDevice.DeviceId.isEmpty())
        return 0.0f;
    // Queried on each call, unlike GetVolume; 0 when nothing is selected or the server does not
    // answer.
    const auto v = FControl->sinkVolume(FSelectedDevice.DeviceId);
    return v ? v->volume : 0.0f;
}

bool TAudioVolume::IsMasterMuted() const
{
    if (FSelectedDevice.DeviceId.isEmpty())
        return false;
    const auto v = FControl->sinkVolume(FSelectedDevice.DeviceId);
    return v && v->muted;
}

void TAudioVolume::SetMasterVolume(float Value)
{
    // The negated range test also rejects NaN.
    if (!FReady || FSelectedDevice.DeviceId.isEmpty() || !(Value >= 0.0f && Value <= 1.0f))
        return;
    ApplyMasterVolume(Value);
}

void TAudioVolume::SetMasterMute(bool Value)
{
    if (!FReady || FSelectedDevice.DeviceId.isEmpty())
        return;
    ApplyMasterMute(Value);
}

void TAudioVolume::ApplyMasterVolume(float Value)
{
    MyMasterVolSet = true;
    MyMasterVolVal = Value;
    FMasterVolumePending.reset();
    // Kept for ApplyPending only when the failure is a stall.
    if (!FControl->setSinkVolume(FSelectedDevice.DeviceId, Value) && FControl->stalled())
        FMasterVolumePending = Value;
}

void TAudioVolume::ApplyMasterMute(bool Value)
{
    MyMasterMuteSet = true;
    MyMasterMuteVal = Value;
    FMasterMutePending.reset();
    if (!FControl->setSinkMute(FSelectedDevice.DeviceId, Value) && FControl->stalled())
        FMasterMutePending = Value;
}

void TAudioVolume::HandleSinkVolume(const QString& Sink, float Volume, bool Mute)
{
    if (Sink != FSelectedDevice.DeviceId)
        return;
    // Before the first reading FMasterSeen is empty, so the first notification always fires.
    if (FMasterSeen && SameValues(*FMasterSeen, Volume, Mute))
        return;
    FMasterSeen = TVolMute{Volume, Mute};
    const bool byMe = MatchOwnChange(MyMasterVolSet, MyMasterVolVal, MyMasterMuteSet, MyMasterMuteVal, Volume, Mute);
    if (!FSuppressEvent)
        Fire(OnMasterVolumeEvent, byMe, Volume, Mute);
}

float TAudioVolume::GetMasterPeak() const
{
    if (FSelectedDevice.DeviceId.isEmpty())
        return 0.0f;
    // The meter runs from the first reading on: it costs a (tiny) capture stream.
    if (!FMasterPeakStarted)
        FMasterPeakStarted = FControl->startSinkPeak(FSelectedDevice.DeviceId);
    return FMasterPeakStarted ? FControl->sinkPeak() : 0.0f;
}

bool TAudioVolume::SetupPeakMeter()
{
    FPeakMeter = false;
    // The meter follows the first own stream whose start succeeds; other streams are not metered.
    for (uint32_t s : FOwnStreams)
        if (FControl->startStreamPeak(s)) {
            FPeakMeter = true;
            break;
        }
    return FPeakMeter;
}

float TAudioVolume::GetPeak() const
{
    return FPeakMeter ? FControl->streamPeak() : 0.0f;
}

// --- the default device ------------------------------------------------------------------------

void TAudioVolume::HandleDefaultSink(const QString& Sink)
{
    // An empty name or the current default is ignored.
    if (Sink.isEmpty() || Sink == FDefaultAudioDevice.DeviceId)
        return;
    auto find = [this, &Sink]() -> const TDeviceInfo* {
        for (const auto& d : FDevices)
            if (d.DeviceId == Sink)
                return &d;
        return nullptr;
    };
    // The default may name a sink not listed yet; the list is rebuilt once, and a sink still
    // missing is reported with its name as both DeviceName and DeviceId.
    if (!find())
        RebuildDeviceList();
    const TDeviceInfo* d = find();
    FDefaultAudioDevice = d ? *d : TDeviceInfo{Sink, Sink};
    // A copy, because the handler takes a non-const reference and must not change
    // FDefaultAudioDevice.
    TDeviceInfo info = FDefaultAudioDevice;
    Fire(OnDefaultDeviceChange, info);
}
