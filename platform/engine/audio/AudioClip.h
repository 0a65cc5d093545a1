#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Mono PCM sound data, either float samples in [-1, 1] or signed 16-bit samples.
// Clips are assets: registered by path (Resources::RegisterAsset) and shared.
class AudioClip {
public:
    static std::shared_ptr<AudioClip> FromFloat(std::string name, int sampleRate, std::vector<float> samples);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, int sampleRate, std::vector<std::int16_t> samples);

    const std::string& name() const { return _name; }
    int frequency() const { return _sampleRate; }
    int channels() const { return 1; }
    int samples() const { return static_cast<int>(_isInt16 ? _int16.size() : _float.size()); }
    float length() const { return _sampleRate > 0 ? static_cast<float>(samples()) / static_cast<float>(_sampleRate) : 0.0f; }

    bool isInt16() const { return _isInt16; }
    const std::vector<float>& floatData() const { return _float; }
    const std::vector<std::int16_t>& int16Data() const { return _int16; }
    // Sample i as a float in [-1, 1] whatever the storage; 0 outside the clip.
    float SampleAt(int i) const;

private:
    std::string _name;
    int _sampleRate = 0;
    bool _isInt16 = false;
    std::vector<float> _float;
    std::vector<std::int16_t> _int16;
};

}  // namespace engine
