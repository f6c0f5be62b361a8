#pragma once
// A GLSL program from assets/shaders/<name>.vert and <name>.frag. Sources may
// `#include "file.glsl"` (from the same folder) and give an empty sampler a
// default with `#pragma default <sampler> white|black|clear|normal`.
// Loading reads the files (failures name them); compiling waits for a context.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessarin {

class Texture;

class Shader {
public:
    // The shader by name, loaded once. Throws AssetError naming a missing file.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // From source text (tests, built-ins); file names are only used in messages.
    static std::shared_ptr<Shader> FromSource(const std::string& name, const std::string& vertexSource,
                                              const std::string& fragmentSource);
    static void ClearCache();

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& Name() const { return _name; }

    // Compiles and links now. Throws AssetError with the compiler's log, naming the file.
    void Compile();
    // Compiles on first use; false (reported once) when the program cannot be built.
    bool Use();
    // Whether the program is built for the current context.
    bool IsBuilt() const;

    // ---- renderer side ----
    int UniformLocation(const std::string& name);
    // Whether the built program reads the uniform; true until it is built.
    bool ReadsUniform(const std::string& name);
    // ReadsUniform("u_Time"), asked of every renderer's material every frame: kept.
    bool ReadsClock();
    struct Sampler {
        std::string name;
        int unit;
        bool shadow;
        std::shared_ptr<Texture> fallback;
    };
    const std::vector<Sampler>& Samplers() const { return _samplers; }
    // The material's values it reads: float and vec4 uniforms named with a
    // leading underscore. A draw sets each, to zero where its material has none.
    struct Property {
        std::string name;
        int location;
        bool color;  // a vec4; else a float
    };
    const std::vector<Property>& Properties() const { return _properties; }

private:
    Shader(std::string name, std::string vertexFile, std::string vertexSource, std::string fragmentFile,
           std::string fragmentSource);
    void Release();

    std::string _name;
    std::string _vertexFile, _vertexSource;
    std::string _fragmentFile, _fragmentSource;
    std::map<std::string, std::string> _defaults;  // sampler -> white/black/clear/normal
    std::uint64_t _generation = 0;
    unsigned _program = 0;
    bool _failed = false;
    std::unordered_map<std::string, int> _locations;
    signed char _readsClock = -1;  // unknown
    std::vector<Sampler> _samplers;
    std::vector<Property> _properties;
};

}  // namespace tessarin
