/*
 * Routes wave-audio notifications to either the server or the client audio pair, as the
 * application type selects. Each setter stores its value and calls HandOver, which makes this
 * object the window handle of the pair now selected, so type and audio can be set in any order.
 * waveMessage selects the pair the same way and sends each Out message to the output and each In
 * message to the input. A pair member that is null is skipped.
 */
#include "remote/CallbackForm.h"

#include "remote/RAAudio.h"

TCallbackForm::TCallbackForm(QObject* parent)
    : vx::WaveCallback(parent)
{
}

void TCallbackForm::SetApplicationType(TApplicationType Value)
{
    FApplicationType = Value;
    HandOver();
}

void TCallbackForm::SetServerAudio(TRAAudio* Input, TRAAudio* Output)
{
    FServerInput = Input;
    FServerOutput = Output;
    HandOver();
}

void TCallbackForm::SetClientAudio(TRAAudio* Input, TRAAudio* Output)
{
    FClientInput = Input;
    FClientOutput = Output;
    HandOver();
}

void TCallbackForm::HandOver()
{
    TRAAudio* in = nullptr;
    TRAAudio* out = nullptr;
    // Both server types share the server pair. Any other type, isLocal included, leaves both null,
    // so HandOver registers nothing.
    if (FApplicationType == isLocalAndRemoteServer || FApplicationType == isRemoteServer) {
        in = FServerInput;
        out = FServerOutput;
    } else if (FApplicationType == isRemoteClient) {
        in = FClientInput;
        out = FClientOutput;
    }
    if (in)
        in->SetWindowHandle(this);
    if (out)
        out->SetWindowHandle(this);
}

void TCallbackForm::waveMessage(vx::WaveMessage Message, vx::WaveHeader* Header)
{
    TRAAudio* in = nullptr;
    TRAAudio* out = nullptr;
    switch (FApplicationType) {
    case isLocalAndRemoteServer:
    case isRemoteServer:
        in = FServerInput;
        out = FServerOutput;
        break;
    case isRemoteClient:
        in = FClientInput;
        out = FClientOutput;
        break;
    // A local application has no remote audio, so its messages are dropped before any pair is
    // used.
    case isLocal:
        return;
    }
    switch (Message) {
    case vx::WaveMessage::OutOpen:
        if (out)
            out->DoWaveOutOpen();
        break;
    case vx::WaveMessage::OutClose:
        if (out)
            out->DoWaveOutClose();
        break;
    case vx::WaveMessage::OutDone:
        if (out)
            out->DoWaveOutDone(Header);
        break;
    case vx::WaveMessage::InOpen:
        if (in)
            in->DoWaveInOpen();
        break;
    case vx::WaveMessage::InClose:
        if (in)
            in->DoWaveInClose();
        break;
    case vx::WaveMessage::InData:
        if (in)
            in->DoWaveInBufferFull(Header);
        break;
    // Each Gone message goes to DoWaveGone on the side it names, input or output.
    case vx::WaveMessage::InGone:
        if (in)
            in->DoWaveGone();
        break;
    case vx::WaveMessage::OutGone:
        if (out)
            out->DoWaveGone();
        break;
    }
}
