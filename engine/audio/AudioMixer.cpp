/*
 * Builds mixers from JSON records and keeps one live mixer per resource path. Groups are made
 * first, then the parameters, which hold pointers to those same groups, so SetFloat and ClearFloat
 * change the group's own volume. Values are in decibels, and GetFloat reads the group itself, not
 * a stored copy.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <filesystem>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace tessarin {
namespace {

std::map<std::string, std::shared_ptr<AudioMixer>>& Loaded() {
    static auto* loaded = new std::map<std::string, std::shared_ptr<AudioMixer>>();
    return *loaded;
}

}  // namespace

AudioMixer AudioMixer::FromRecord(const Record& record) {
    AudioMixer mixer;
    mixer._name = std::filesystem::path(record.File()).stem().string();
    const std::vector<Record> groups = record.Array("groups");
    if (groups.empty()) record.Fail("groups", "a mixer needs at least one group");
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Record& group = groups[i];
        const std::string name = group.String("name");
        if (mixer.FindGroup(name)) group.Fail("name", "a second group named '" + name + "'");
        std::shared_ptr<AudioMixerGroup> parent;
        if (group.Has("parent")) {
            const std::string parentName = group.String("parent");
            // Only groups already made can be found, so a parent has to be listed first and the
            // tree cannot contain a cycle.
            parent = mixer.FindGroup(parentName);
            if (!parent) group.Fail("parent", "no group named '" + parentName + "' is listed before it");
        }
        auto made = std::make_shared<AudioMixerGroup>(name, parent);
        made->SetVolumeDecibels(group.Float("volume", 0.0f));
        mixer._groups.push_back(std::move(made));
    }
    if (record.Has("exposedParameters")) {
        for (const Record& parameter : record.Array("exposedParameters")) {
            const std::string name = parameter.String("name");
            if (mixer._parameters.count(name))
                parameter.Fail("name", "a second parameter named '" + name + "'");
            const std::string groupName = parameter.String("group");
            auto group = mixer.FindGroup(groupName);
            if (!group) parameter.Fail("group", "no group named '" + groupName + "'");
            // Without a value the parameter takes the group's own volume; with one it replaces it.
            // A group at -6 with a value of -3 starts at -3, and ClearFloat returns to -3.
            const float value = parameter.Float("value", group->VolumeDecibels());
            if (!std::isfinite(value)) parameter.Fail("value", "must be a finite number of decibels");
            group->SetVolumeDecibels(value);
            mixer._parameters[name] = Parameter{group, value};
        }
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& resourcePath) {
    auto& loaded = Loaded();
    if (auto it = loaded.find(resourcePath); it != loaded.end()) return it->second;
    // A record that fails throws before anything is stored, so the next call reads the file again.
    auto mixer = std::make_shared<AudioMixer>(FromRecord(Assets::LoadRecord(resourcePath)));
    loaded[resourcePath] = mixer;
    return mixer;
}

void AudioMixer::ClearLoaded() {
    // A mixer still held by a caller lives on, but the next Load of its path makes a separate one
    // that does not share its settings.
    Loaded().clear();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) const {
    for (const auto& group : _groups)
        if (group->Name() == name) return group;
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        if (!_warned[name])
            Log::Warning("audio mixer '" + _name + "' exposes no parameter named '" + name + "'");
        _warned[name] = true;
        return false;
    }
    it->second.group->SetVolumeDecibels(value);
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    auto it = _parameters.find(name);
    // On an unknown name value is left as it was, and unlike SetFloat no warning is given.
    if (it == _parameters.end()) return false;
    value = it->second.group->VolumeDecibels();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) return false;
    // Restores the start value noted by FromRecord, whatever SetFloat has done since.
    it->second.group->SetVolumeDecibels(it->second.defaultValue);
    return true;
}

}  // namespace tessarin
