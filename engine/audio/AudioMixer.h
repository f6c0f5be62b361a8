#pragma once
// The mixer: a tree of groups and the named parameters exposed to code. Each
// exposed parameter is the volume, in decibels, of one group.
//
// Asset (JSON):
//   { "groups": [ {"name": "Master"}, {"name": "Music", "parent": "Master"} ],
//     "exposedParameters": [ {"name": "MusicVolume", "group": "Music", "value": 0} ] }

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Record.h"
#include "engine/audio/AudioMixerGroup.h"

namespace tessarin {

class AudioMixer {
public:
    // Throws AssetError naming the file and field for a malformed record.
    static AudioMixer FromRecord(const Record& record);
    // The live mixer of a resource path: every caller gets the same one, so a
    // parameter set anywhere is heard everywhere.
    static std::shared_ptr<AudioMixer> Load(const std::string& resourcePath);
    static void ClearLoaded();

    const std::string& Name() const { return _name; }
    // nullptr when the mixer has no group of that name.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

    // False (with one warning per name) when no parameter of that name is exposed.
    bool SetFloat(const std::string& name, float value);
    bool GetFloat(const std::string& name, float& value) const;
    bool ClearFloat(const std::string& name);

private:
    struct Parameter {
        std::shared_ptr<AudioMixerGroup> group;
        float defaultValue = 0.0f;
    };
    std::string _name;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, Parameter> _parameters;
    std::map<std::string, bool> _warned;
};

}  // namespace tessarin
