/*
 * Tells whether the sound server lists a device now, by matching its id against Qt's current
 * output or input list.
 */
#include "platform/StreamRecovery.h"

#include <QMediaDevices>
#include <algorithm>

namespace vx::audio_detail {

bool deviceOffered(bool output, const QAudioDevice& device)
{
    const QList<QAudioDevice> list = output ? QMediaDevices::audioOutputs() : QMediaDevices::audioInputs();
    return std::any_of(list.begin(), list.end(), [&](const QAudioDevice& d) { return d.id() == device.id(); });
}

} // namespace vx::audio_detail
