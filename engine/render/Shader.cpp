/*
 * Turns a vertex and a fragment source into a linked GL program and records which uniforms the
 * renderer has to feed. Find and FromSource make no GL call: Preprocess expands includes and
 * collects sampler defaults, and the expanded text stays in the object. The first Use with a
 * context runs Compile, which builds and links both stages and fills the sampler and property
 * lists. What comes from the program is tied to a device generation, so after a context change the
 * next Use rebuilds it from the kept text.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"

namespace tessarin {
namespace {

// Holds owning pointers: a shader found by name lives until ClearCache, even when nothing else
// uses it.
std::map<std::string, std::shared_ptr<Shader>>& Cache() {
    static std::map<std::string, std::shared_ptr<Shader>> cache;
    return cache;
}

// Strips \r too, so files with CRLF line ends parse alike. A blank text gives an empty string.
std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// A driver's log as one line of our own log: its lines joined, the last newline dropped.
std::string OneLine(const std::string& log) {
    std::string line;
    std::size_t start = 0;
    // The bound is <= so that text after the last newline is read too. "a\n\nb\n" gives "a; b":
    // the empty parts add no separator.
    while (start <= log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string part = Trim(log.substr(start, end - start));
        if (!part.empty()) line += (line.empty() ? "" : "; ") + part;
        start = end + 1;
    }
    return line;
}

// Expands includes (each file once) and takes out the default pragmas, which
// are ours, not the compiler's.
std::string Preprocess(const std::filesystem::path& file, const std::string& source,
                       std::map<std::string, std::string>& defaults, std::vector<std::string>& included,
                       int depth) {
    // The top file is depth 0, so eight nested levels pass and a ninth throws. Paths are compared
    // as written, so a file including "./" plus its own name gets a longer path each time, and
    // this limit is what ends it.
    if (depth > 8) throw AssetError(file.string() + ": includes nest too deep");
    std::istringstream in(source);
    std::ostringstream out;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::string trimmed = Trim(line);
        if (trimmed.rfind("#include", 0) == 0) {
            const auto open = trimmed.find('"'), close = trimmed.rfind('"');
            // With a single quote both searches find the same one; with none both give npos.
            // Either way the two are equal.
            if (open == std::string::npos || close == open)
                throw AssetError(file.string() + ":" + std::to_string(lineNumber) +
                                 ": #include expects \"file\"");
            const std::string name = trimmed.substr(open + 1, close - open - 1);
            const auto path = file.parent_path() / name;
            if (std::find(included.begin(), included.end(), path.string()) == included.end()) {
                // Listed before the recursion, so an include that leads back to this path is
                // skipped instead of expanded again.
                included.push_back(path.string());
                out << Preprocess(path, Assets::ReadText(path), defaults, included, depth + 1) << "\n";
            }
            out << "\n";
            continue;
        }
        if (trimmed.rfind("#pragma default", 0) == 0) {
            std::istringstream words(trimmed.substr(15));
            std::string sampler, value;
            words >> sampler >> value;
            if (sampler.empty() ||
                (value != "white" && value != "black" && value != "clear" && value != "normal"))
                throw AssetError(file.string() + ":" + std::to_string(lineNumber) +
                                 ": #pragma default expects a sampler and white, black, clear or normal");
            defaults[sampler] = value;
            // An empty line takes the directive's place, so the lines below keep their numbers in
            // the driver's messages.
            out << "\n";
            continue;
        }
        out << line << "\n";
    }
    return out.str();
}

// The caller owns the returned shader object. On failure it is deleted here before the throw.
unsigned CompileStage(GLenum stage, const std::string& source, const std::string& file) {
    const GLuint shader = glCreateShader(stage);
    const std::string full = std::string(GraphicsDevice::ShaderPrologue()) + "#line 1\n" + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // GL's length includes the closing zero and is 0 when there is no log; the buffer then
        // still has one byte. Passing c_str() below cuts the text at its first zero.
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        throw AssetError(file + ": does not compile: " + OneLine(log.c_str()));
    }
    return shader;
}

std::shared_ptr<Texture> Fallback(const std::string& kind) {
    if (kind == "black") return GraphicsDevice::BlackTexture();
    if (kind == "clear") return GraphicsDevice::ClearTexture();
    if (kind == "normal") return GraphicsDevice::NormalTexture();
    return GraphicsDevice::WhiteTexture();
}

}  // namespace

Shader::Shader(std::string name, std::string vertexFile, std::string vertexSource, std::string fragmentFile,
               std::string fragmentSource)
    : _name(std::move(name)),
      _vertexFile(std::move(vertexFile)),
      _vertexSource(std::move(vertexSource)),
      _fragmentFile(std::move(fragmentFile)),
      _fragmentSource(std::move(fragmentSource)) {}

Shader::~Shader() {
    Release();
}

// The cache is filled last, so a missing file or a bad directive leaves no entry and the next call
// tries again.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto vertexFile = Assets::PathOf("shaders/" + name, ".vert");
    const auto fragmentFile = Assets::PathOf("shaders/" + name, ".frag");
    std::map<std::string, std::string> defaults;
    std::vector<std::string> included;
    std::string vertex = Preprocess(vertexFile, Assets::ReadText(vertexFile), defaults, included, 0);
    // Each stage compiles alone and needs its own copy of a shared include, so the list starts
    // over. The defaults carry on: both stages add to them, and for the same sampler the later
    // line wins.
    included.clear();
    std::string fragment = Preprocess(fragmentFile, Assets::ReadText(fragmentFile), defaults, included, 0);
    // The constructor is private, which make_shared could not reach.
    std::shared_ptr<Shader> shader(
        new Shader(name, vertexFile.string(), std::move(vertex), fragmentFile.string(), std::move(fragment)));
    shader->_defaults = std::move(defaults);
    cache[name] = shader;
    return shader;
}

// Not cached: each call gives a new shader. The paths under the shaders folder are not opened;
// they give includes a folder to resolve against.
std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& vertexSource,
                                           const std::string& fragmentSource) {
    std::map<std::string, std::string> defaults;
    std::vector<std::string> included;
    const auto root = Assets::Root() / "shaders";
    std::string vertex = Preprocess(root / (name + ".vert"), vertexSource, defaults, included, 0);
    included.clear();
    std::string fragment = Preprocess(root / (name + ".frag"), fragmentSource, defaults, included, 0);
    std::shared_ptr<Shader> shader(
        new Shader(name, name + ".vert", std::move(vertex), name + ".frag", std::move(fragment)));
    shader->_defaults = std::move(defaults);
    return shader;
}

// Shaders held elsewhere live on, while the next Find reads the files into a new object.
void Shader::ClearCache() {
    Cache().clear();
}

// A program number belongs to its context and could name something else in a later one, so it is
// deleted only while the generation matches. The sources, the defaults and _failed stay.
void Shader::Release() {
    if (GraphicsDevice::IsCurrent(_generation)) glDeleteProgram(_program);
    _program = 0;
    _generation = 0;
    _locations.clear();
    _readsClock = -1;
    _samplers.clear();
    _properties.clear();
}

void Shader::Compile() {
    if (!GraphicsDevice::HasContext()) return;
    if (GraphicsDevice::IsCurrent(_generation)) return;
    Release();
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, _vertexSource, _vertexFile);
    GLuint fragment = 0;
    // Nothing else owns the vertex stage yet, so a failing fragment stage must delete it before
    // the error passes on.
    try {
        fragment = CompileStage(GL_FRAGMENT_SHADER, _fragmentSource, _fragmentFile);
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    const char* attributes[] = {"a_Position", "a_Normal",    "a_UV",       "a_Tangent",
                                "a_Color",    "a_Instance0", "a_Instance1"};
    // The index is the location, from a_Position at 0 to a_Instance1 at 6, so one vertex layout
    // fits all programs. Bindings take effect at the link and must come before it.
    for (GLuint i = 0; i < 7; ++i) glBindAttribLocation(program, i, attributes[i]);
    glLinkProgram(program);
    // Both are still attached, so GL frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        throw AssetError(_vertexFile + " and " + _fragmentFile + ": do not link: " + OneLine(log.c_str()));
    }
    // Reached only after a good link; a failed build leaves the empty state that Release made.
    _program = program;
    _generation = GraphicsDevice::Generation();
    // Give every sampler a fixed unit once; draws then only bind textures.
    glUseProgram(program);
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        // A size of 1 leaves arrays out. A vec4 _Tint becomes a property with color true, while
        // u_Time fails the underscore test.
        if ((type == GL_FLOAT || type == GL_FLOAT_VEC4) && size == 1 && name[0] == '_') {
            _properties.push_back({std::string(name, static_cast<std::size_t>(length)),
                                   glGetUniformLocation(program, name), type == GL_FLOAT_VEC4});
            continue;
        }
        if (type != GL_SAMPLER_2D && type != GL_SAMPLER_2D_SHADOW) continue;
        const std::string samplerName(name, static_cast<std::size_t>(length));
        // This writes to the program in use, hence glUseProgram above. Units count samplers alone:
        // if the driver lists u_Time, _MainTex, _Tint and u_Shadow, the two samplers get 0 and 1.
        glUniform1i(glGetUniformLocation(program, name), unit);
        const auto fallback = _defaults.find(samplerName);
        _samplers.push_back({samplerName, unit, type == GL_SAMPLER_2D_SHADOW,
                             Fallback(fallback == _defaults.end() ? "white" : fallback->second)});
        ++unit;
    }
}

bool Shader::IsBuilt() const {
    return _program != 0 && GraphicsDevice::IsCurrent(_generation);
}

// Nothing clears _failed, so a broken shader is logged once and not tried again, even in a new
// context. Errors other than AssetError reach the caller.
bool Shader::Use() {
    if (!GraphicsDevice::HasContext() || _failed) return false;
    if (!GraphicsDevice::IsCurrent(_generation)) {
        try {
            Compile();
        } catch (const AssetError& failure) {
            _failed = true;
            Log::Error(failure.what());
            return false;
        }
    }
    glUseProgram(_program);
    return true;
}

bool Shader::ReadsUniform(const std::string& name) {
    if (_program == 0 || !GraphicsDevice::IsCurrent(_generation)) return true;
    return UniformLocation(name) >= 0;
}

bool Shader::ReadsClock() {
    if (_program == 0 || !GraphicsDevice::IsCurrent(_generation)) return true;
    // -1 is not asked yet, 0 no, 1 yes. The early true above is not stored, so the real answer is
    // still looked up once the program exists.
    if (_readsClock < 0) _readsClock = UniformLocation("u_Time") >= 0 ? 1 : 0;
    return _readsClock == 1;
}

// A missing uniform's -1 is kept too, so asking again costs no GL call. Release empties the map
// because another link may place uniforms elsewhere.
int Shader::UniformLocation(const std::string& name) {
    if (auto it = _locations.find(name); it != _locations.end()) return it->second;
    const int location = glGetUniformLocation(_program, name.c_str());
    _locations.emplace(name, location);
    return location;
}

}  // namespace tessarin
