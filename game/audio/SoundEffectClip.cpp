/*
 * Builds one sound description from a record, resolving its mixer group by name against the mixer
 * the caller passes in. Missing fields keep neutral values, and the ranges are checked only after
 * those are filled in.
 */
#include "game/audio/SoundEffectClip.h"

#include <string>

namespace tessarin {

SoundEffectClip::SoundEffectClip(std::shared_ptr<const AudioClip> clip,
                                 std::shared_ptr<AudioMixerGroup> output, float pitchMinimum,
                                 float pitchMaximum, float volumeMinimum, float volumeMaximum)
    : _clip(std::move(clip)),
      _output(std::move(output)),
      _pitchMinimum(pitchMinimum),
      _pitchMaximum(pitchMaximum),
      _volumeMinimum(volumeMinimum),
      _volumeMaximum(volumeMaximum) {}

SoundEffectClip SoundEffectClip::FromRecord(const Record& record, const AudioMixer* mixer) {
    SoundEffectClip clip;
    if (record.Has("Clip")) clip._clip = AudioClip::Load(record.String("Clip"));
    if (record.Has("Output")) {
        const std::string group = record.String("Output");
        // Has to come before the lookup, which dereferences the mixer.
        if (!mixer) record.Fail("Output", "names a mixer group, but the collection names no mixer");
        clip._output = mixer->FindGroup(group);
        if (!clip._output) record.Fail("Output", "the mixer has no group named '" + group + "'");
    }
    clip._pitchMinimum = record.Float("PitchMinimum", 1.0f);
    clip._pitchMaximum = record.Float("PitchMaximum", 1.0f);
    clip._volumeMinimum = record.Float("VolumeMinimum", 1.0f);
    clip._volumeMaximum = record.Float("VolumeMaximum", 1.0f);
    // The checks see defaults as well as given values: a record with only PitchMinimum 1.2 fails,
    // because PitchMaximum stays at 1.0. Equal bounds pass, and so does a volume of 0, but not a
    // pitch of 0.
    if (clip._pitchMinimum <= 0.0f) record.Fail("PitchMinimum", "a pitch must be above 0");
    if (clip._pitchMaximum < clip._pitchMinimum)
        record.Fail("PitchMaximum", "must not be below PitchMinimum");
    if (clip._volumeMinimum < 0.0f) record.Fail("VolumeMinimum", "a volume must not be negative");
    if (clip._volumeMaximum < clip._volumeMinimum)
        record.Fail("VolumeMaximum", "must not be below VolumeMinimum");
    return clip;
}

}  // namespace tessarin
