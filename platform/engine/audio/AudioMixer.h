#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decibels to a linear gain; -80 dB and below is silence.
float DecibelsToLinear(float db);

// A bus in a mixer. Its gain is its own volume (dB) times its parent's, up to the master.
// Groups are shared: a source keeps its group alive even if the mixer asset is reloaded.
class AudioMixerGroup {
public:
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : _name(std::move(name)), _parent(std::move(parent)) {}

    const std::string& name() const { return _name; }
    std::string path() const;  // "Master/Effects"
    AudioMixerGroup* parent() const { return _parent.get(); }
    float volumeDb() const { return _volumeDb; }
    void SetVolumeDb(float db) { _volumeDb = db; }
    // Product of the linear gains of this group and every ancestor.
    float ChainGain() const;

private:
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _parent;
    float _volumeDb = 0;
};

// A mixer asset: a tree of groups and named float parameters exposed in decibels,
// each driving one group's volume. Changes apply at once to every source routed
// through the group.
class AudioMixer {
public:
    static constexpr const char* GAME_MIXER_PATH = "AudioMixers/GameAudioMixer";

    explicit AudioMixer(std::string name);
    virtual ~AudioMixer();

    const std::string& name() const { return _name; }
    // The first group added has no parent and is the master.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::shared_ptr<AudioMixerGroup>& parent = nullptr);
    const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return _master; }
    void ExposeVolume(const std::string& parameter, const std::shared_ptr<AudioMixerGroup>& group);

    // Groups whose path or name equals subPath, or whose path ends with "/" + subPath, in creation order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;

    // Unknown parameter names are ignored and answer false.
    bool SetFloat(const std::string& parameter, float valueDb);
    bool GetFloat(const std::string& parameter, float& valueDb) const;

    // The game's mixer: Master with Effects and Music; exposed "Master", "music", "effects".
    static std::shared_ptr<AudioMixer> CreateGameMixer();

private:
    std::string _name;
    std::shared_ptr<AudioMixerGroup> _master;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> _exposed;
};

}  // namespace engine
