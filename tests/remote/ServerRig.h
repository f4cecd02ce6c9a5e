#pragma once
// VornixServer's remote control server and remote audio server, wired as its window wires them
// (radio module without a port, the user "W1AW" with the password "secret", a free port of
// 127.0.0.1), for the tests and the benchmark that stall the sound server under them.
#include "core/ApplicationRole.h"
#include "core/DMRadio.h"
#include "core/MicroHamInterface.h"
#include "platform/SerialPort.h"
#include "remote/CallbackForm.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "tests/remote/AudioDoubles.h"
#include "tests/remote/LinkDoubles.h"

struct TServerRig {
    // The control server is open once made (on the given port, or a free one); the audio
    // server is opened by OpenAudio, so that a test can hook its events first.
    explicit TServerRig(quint16 port = 0)
    {
        dm.SetApplicationType(isRemoteServer);
        radio.SetDM(&dm);
        radio.SetServer(&control);
        control.SetDM(&dm);
        control.SetRadio(&radio);
        control.SetCW(&modules.CW);
        control.SetMessages(&modules.Messages);
        control.SetRTTY(&modules.RTTY);
        control.SetMicroHam(&microHam);
        control.SetHostname("shack");
        control.SetUsers({"W1AW"});
        control.SetPassword("secret");
        control.SetPort(port ? port : FreePort());
        control.Open();
        audio.SetServer(&control);
    }

    // Captures from device mic and plays the clients' audio into device sink; the audio port.
    quint16 OpenAudio(const vx::WaveDevice& mic, const vx::WaveDevice& sink)
    {
        audio.RAAudioIn()->Codec().SetDevice(mic);
        audio.RAAudioIn()->Codec().SetBufferLength(20);
        audio.RAAudioOut()->Codec().SetDevice(sink);
        audio.RAAudioOut()->Codec().SetBufferLength(500);
        router.SetServerAudio(audio.RAAudioIn(), audio.RAAudioOut());
        router.SetApplicationType(isRemoteServer);
        const quint16 port = vxtest::FreeAudioPort();
        audio.SetActivateServer(true);
        audio.RAServer()->SetAudioPort(port);
        audio.Open();
        return port;
    }

    TApplicationRole dm;
    TDMRadio radio;
    TDMServer control;
    RecordingModules modules;
    TMicroHamInterface microHam;
    TDMAudioServer audio;
    TCallbackForm router;
};
