/*
 * Moves the audio server module's settings to and from its settings pages. LoadAudioServerPages
 * copies the server switch, audio port, PTT port, pins, timeout, codec and buffer length into the
 * page widgets. ApplyAudioServerPages writes the same fields back and sets the chosen sound
 * devices, closing a connected PTT port before its port changes. ReadSoundDeviceLists builds the
 * shown device entries and the matching device names from the sound server's input and output
 * devices.
 */
#include "remote/widgets/AudioServerPages.h"

#include "controls/widgets/settings/SettingsFrames.h"
#include "remote/DMAudioServer.h"
#include "remote/PTTPort.h"
#include "remote/RAAudio.h"
#include "remote/RAServer.h"
#include "remote/widgets/CodecPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

void LoadAudioServerPages(const TAudioServerPages& pages, TDMAudioServer& server)
{
    pages.Port->ActivateServerCheckBox->setChecked(server.ActivateServer());
    pages.Port->AudioPortEdit->setText(QString::number(server.RAServer()->AudioPort()));
    pages.PTT->ComPortComboBox->SetCOMPort(server.PTTComPort()->Port());
    pages.PTT->RTSComboBox->setCurrentIndex(server.PinTypeRTS());
    pages.PTT->DTRComboBox->setCurrentIndex(server.PinTypeDTR());
    pages.PTT->TimeoutEdit->setValue(server.PTTTimeout());
    // Runs once the port, pins and timeout are set, so whatever the page derives from the chosen
    // port sees the loaded values.
    pages.PTT->ComPortComboBoxChange();
    // Only the captured stream's codec is loaded; on apply, the played stream's codec is derived
    // from it.
    const TRACodec& in = server.RAAudioIn()->Codec();
    LoadCodecPage(*pages.Codecs, in);
    pages.Codecs->UserChosenCodecCheckBox->setChecked(in.UserChosenCodec());
    pages.Buffers->BufferLengthEdit->setValue(in.BufferLength());
    pages.Buffers->GroupBox2->setVisible(false);
}

TSoundDeviceLists ReadSoundDeviceLists()
{
    TSoundDeviceLists lists;
    QStringList inputs, outputs;
    // A description and its name are appended in the same loop, so index i of the entries and of
    // the names is the same device.
    for (const vx::WaveDeviceInfo& d : vx::waveInDevices()) {
        inputs << d.description;
        lists.InputNames << d.name;
    }
    for (const vx::WaveDeviceInfo& d : vx::waveOutDevices()) {
        outputs << d.description;
        lists.OutputNames << d.name;
    }
    lists.InputEntries = SettingsDeviceEntries(inputs);
    lists.OutputEntries = SettingsDeviceEntries(outputs);
    return lists;
}

void ApplyAudioServerPages(const TAudioServerPages& pages, TDMAudioServer& server)
{
    server.SetActivateServer(pages.Port->ActivateServerCheckBox->isChecked());
    // The dialog checked every port before applying: a field here is a number or empty (off).
    server.RAServer()->SetAudioPort(uint16_t(pages.Port->AudioPortEdit->text().trimmed().toInt()));
    TPTTPort* ptt = server.PTTComPort();
    // The port is closed before SetPort changes it, so the open handle is not left on the previous
    // device.
    if (ptt->Connected())
        ptt->Close();
    ptt->SetPort(pages.PTT->ComPortComboBox->COMPort());
    // currentIndex() is -1 when a combo box has nothing selected; std::max turns that into pin
    // type 0.
    server.SetPinTypeRTS(TPinType(std::max(0, pages.PTT->RTSComboBox->currentIndex())));
    server.SetPinTypeDTR(TPinType(std::max(0, pages.PTT->DTRComboBox->currentIndex())));
    server.SetPTTTimeout(pages.PTT->TimeoutEdit->value());
    TRACodec& in = server.RAAudioIn()->Codec();
    TRACodec& out = server.RAAudioOut()->Codec();
    // A device is set only when the combo box names one; otherwise the codec keeps its current
    // device.
    if (const auto device = SettingsChosenDevice(pages.Devices->InputDevicesComboBox))
        in.SetDevice({device->first, device->second});
    if (const auto device = SettingsChosenDevice(pages.Devices->OutputDevicesComboBox))
        out.SetDevice({device->first, device->second});
    // The captured stream's codec; the played one follows in mono.  A codec the page cannot
    // show (PCM44) stays while the page names none.
    ApplyCodecPage(*pages.Codecs, in, out);
    // Set after ApplyCodecPage, so the check box has the last word on the input codec's
    // user-chosen flag.
    in.SetUserChosenCodec(pages.Codecs->UserChosenCodecCheckBox->isChecked());
    in.SetBufferLength(uint16_t(pages.Buffers->BufferLengthEdit->value()));
}
