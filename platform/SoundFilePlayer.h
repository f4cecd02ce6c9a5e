#pragma once
// Plays a sound file (a WAV file) on the default output in the background: play() returns once
// the output is open and the sound goes on while the program runs.  Underneath: the playback
// device of AudioDevice.h, so a sound server that does not answer holds play() no longer than
// any other open; the play then fails.  The sound is fed to the sound server up to two seconds
// ahead, so it plays whole on a machine too busy to run this process for a while.
//
// WAV files of PCM (8, 16, 24 or 32 bits) or 32-bit float samples, mono or stereo; deeper
// samples are played as 16 bits.  A data chunk whose size a recorder left unwritten (0 or
// FFFFFFFF, as one that writes as it goes leaves it until it closes the file) or that claims
// more than the file holds plays to the end of the file; a file with no sound in it is
// refused, never played as silence.

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QTimer;

namespace vx {

class WaveOut;
struct WaveHeader;

class SoundFilePlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundFilePlayer(QObject* parent = nullptr);
    ~SoundFilePlayer() override;

    // Stops what is playing, then starts the file; false when there is no such file, it holds
    // no sound this player knows, or the output cannot be opened, with the reason in
    // lastError() (a sentence to show the user).
    bool play(const QString& fileName);
    void stop();
    // From the start until the end of the sound or stop().
    bool isPlaying() const;
    QString lastError() const { return lastError_; }

private:
    class Callback;
    void blockPlayed();

    Callback* callback_;
    std::unique_ptr<WaveOut> out_;
    // The file's sound; the device holds these until it gives them back or is closed.
    std::vector<std::unique_ptr<WaveHeader>> blocks_;
    int unplayed_ = 0;
    QTimer* tail_; // waits while the sound server still plays what it holds
    QString lastError_;
};

} // namespace vx
