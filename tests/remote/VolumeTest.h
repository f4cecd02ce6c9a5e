#pragma once
// Helpers shared by the volume control's tests.

#include "platform/Clock.h"
#include "remote/AudioVolume.h"

#include <QStringList>

namespace vxtest {

// The manual clock for a test's scope: the volume control's retries run only when advanced.
struct ManualVolumeClock {
    ManualVolumeClock() { vx::Clock::useManual(); }
    ~ManualVolumeClock() { vx::Clock::useSystem(); }
};

// The identifiers of the volume control's devices, in list order.
inline QStringList DeviceIds(const TAudioVolume& v)
{
    QStringList ids;
    for (uint32_t i = 0; i < v.AudioDeviceCount(); ++i)
        ids << v.AudioDeviceInfo(i).DeviceId;
    return ids;
}

// One volume event as the volume control raised it.
struct VolumeEvent {
    bool byMe;
    float volume;
    bool mute;
};

} // namespace vxtest
