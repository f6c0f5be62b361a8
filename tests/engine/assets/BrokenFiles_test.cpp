// Damaged and hostile files for every decoder of outside bytes: each case ends
// in one clear error naming the file (a sound stays silent), never a crash, a
// sanitizer finding or a read that fills the memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/assets/MeshLoader.h"
#include "engine/assets/TextureLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "support/EngineTest.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

// Copies the stream buffer whole, in binary mode so no byte is translated. A file that can't be
// opened gives an empty string rather than an error, so callers that index into the result depend
// on the file being there.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Built from the source tree, not from the Assets root, so it still reaches the real files after
// SetUp has pointed Assets at the temporary folder.
fs::path Shipped(const std::string& relative) {
    return fs::path(TESSARIN_SOURCE_DIR) / "assets" / relative;
}
fs::path Fixture(const std::string& name) {
    return fs::path(TESSARIN_SOURCE_DIR) / "tests" / "data" / "broken" / name;
}

// Rounds down: 7 bytes keep their first 3, and a single byte becomes an empty string.
std::string Half(const std::string& bytes) {
    return bytes.substr(0, bytes.size() / 2);
}

// Reads four bytes, most significant first: 00 00 01 02 gives 258. Each byte goes through unsigned
// char, because a signed char of 0x80 or more would extend its sign over the higher bits. The
// caller makes sure that at + 3 lies inside the string.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
}
// Overwrites four bytes in place, the top byte first (shifts 24, 16, 8, 0). The length stays the
// same, so offsets further on remain valid.
void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A PNG whose header declares another size, its checksum made good so only the size is wrong.
std::string PngDeclaring(std::uint32_t width, std::uint32_t height) {
    std::string png = Read(Shipped("textures/Amber/Tile.png"));
    // The PNG signature takes 8 bytes, then the header chunk's length and type 4 each, which puts
    // the width at 16 and the height at 20.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    std::uint32_t crc = 0xFFFFFFFFu;
    // A PNG chunk checksum covers the type and the data but not the length: 4 + 13 bytes, so 12 to
    // 28, with the stored checksum right after at 29.
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        // CRC-32 with the low bit first: 0u - (crc & 1u) is all ones when the bit shifted out was
        // set and zero otherwise, so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // PNG stores the complement of the running value. Without the inversion a decoder could refuse
    // the file for its checksum and never get to the size.
    PutBigEndian(png, 29, ~crc);
    return png;
}

// An Ogg file whose last page claims the stream is 2^40 samples long, with its page checksum made good.
std::string OggDeclaringHours() {
    std::string ogg = Read(Shipped("sounds/GameOver.ogg"));
    // Searching from the end finds the last page, whose position field tells a decoder how long
    // the stream is.
    const std::size_t last = ogg.rfind("OggS");
    // The position is eight bytes, little-endian, at offset 6 of the page. Setting byte 5 alone to
    // 1 gives 2^(8 * 5) = 2^40.
    for (int i = 0; i < 8; ++i)
        ogg[last + 6 + static_cast<std::size_t>(i)] = static_cast<char>(i == 5 ? 1 : 0);
    // The Ogg checksum is computed over the page with its own field zeroed, so this has to come
    // before the loop below.
    PutBigEndian(ogg, last + 22, 0);
    std::uint32_t crc = 0;
    // The last page runs to the end of the file, so the loop does too. This CRC takes the high bit
    // first, starts at zero and isn't inverted at the end, unlike the PNG one above.
    for (std::size_t i = last; i < ogg.size(); ++i) {
        crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(ogg[i])) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc << 1) ^ (0x04C11DB7u & (0u - (crc >> 31)));
    }
    // Ogg stores the checksum low byte first, which is why PutBigEndian isn't used here; for the
    // zero written earlier the order made no difference.
    for (int i = 0; i < 4; ++i)
        ogg[last + 22 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (8 * i));
    return ogg;
}

// A mono 44.1 kHz PCM WAV file of `bits` a sample, with or without its data chunk.
std::string Wav(int bits, bool withData) {
    std::string wav = "RIFF";
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += static_cast<char>(value >> (8 * i));
    };
    // The RIFF size counts what follows it: 4 for WAVE and 8 + 16 for the fmt chunk make 28, and a
    // data chunk of 8 + 4 bytes brings it to 40.
    put(withData ? 40 : 28, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    // The byte rate, and the block size of 2 below, stay those of 16-bit mono whatever `bits`
    // says, so a 12-bit file differs from a 16-bit one in the bits field alone.
    put(44100 * 2, 4);
    put(2, 2);
    put(static_cast<std::uint32_t>(bits), 2);
    // The length 12 is given because the literal contains zero bytes; without it the string would
    // end after the \4 and lose the samples.
    if (withData) wav += std::string("data\4\0\0\0abcd", 12);
    return wav;
}

// Damages bytes from, from + step and so on, leaving those before `from` intact so that a decoder
// gets past the start of the file. XOR with a nonzero value changes each byte it hits. `step` must
// not be 0, or the loop would not end; the string is a copy, so the caller's stays whole.
std::string Flipped(std::string bytes, std::size_t from, std::size_t step) {
    for (std::size_t i = from; i < bytes.size(); i += step) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

// One damaged file and what its error must say. The name is also the stem of the file, so it has
// to be unique within a test.
struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;  // writes the file (or a link, or a pipe)
    std::vector<std::string> mentions;          // besides the file's name
};

// Wraps a byte source as a Case::make. The bytes are produced only when the case runs, so whatever
// a lambda captured by reference, such as a test's `good`, must still be alive then.
std::function<void(const fs::path&)> Bytes(const std::function<std::string()>& bytes) {
    return [bytes](const fs::path& file) { std::ofstream(file, std::ios::binary) << bytes(); };
}
// Reading /dev/zero never reaches an end, so a loader that followed the link without checking the
// file type would fill the memory.
void LinkToDevZero(const fs::path& file) {
    fs::create_symlink("/dev/zero", file);
}

// Gives each test an empty asset root of its own and cleared loader caches, so a result can only
// come from the file that the case has just written.
class BrokenFilesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder;
        // remove_all then clears leftovers from an earlier process with the same id.
        root = fs::temp_directory_path() / ("tessarin-broken-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* folder : {"sounds", "textures", "meshes", "fonts"})
            fs::create_directories(root / folder);
        Assets::SetRoot(root);
        AudioClip::ClearCache();
        TextureLoader::ClearCache();
        MeshLoader::ClearCache();
    }
    void TearDown() override {
        // The reverse of SetUp: the root and the caches are let go before the folder is deleted,
        // and the base class is torn down last.
        Assets::SetRoot({});
        AudioClip::ClearCache();
        TextureLoader::ClearCache();
        MeshLoader::ClearCache();
        fs::remove_all(root);
        EngineTest::TearDown();
    }
    // Loads each case's file and expects one AssetError naming it and the problem.
    void ExpectRefused(const std::vector<Case>& cases, const std::string& folder,
                       const std::string& extension, const std::function<void(const std::string&)>& load) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string resource = folder + "/" + c.name;
            const fs::path file = root / (resource + extension);
            c.make(file);
            // If the load succeeds this text stays, contains no path, and fails the check below
            // with a readable reason. An exception of another type isn't caught here and fails the
            // test.
            std::string message = "(no failure)";
            try {
                load(resource);
            } catch (const AssetError& failure) {
                message = failure.what();
            }
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            for (const auto& part : c.mentions) EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
    fs::path root;
};

TEST_F(BrokenFilesTest, TheFileReaderRefusesDevicesPipesFoldersAndOversizedFiles) {
    const fs::path link = root / "zero", pipe = root / "pipe", big = root / "big";
    LinkToDevZero(link);
    // Opening a pipe for reading normally blocks until someone writes, so a reader that opens
    // first and checks later would hang here instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::ofstream(big) << "eleven byte";
    const struct {
        std::function<void()> read;
        fs::path file;
        std::string problem;
    } cases[] = {
        {[&] { Assets::ReadFile(link); }, link, "not a regular file"},
        {[&] { Assets::ReadFile(pipe); }, pipe, "not a regular file"},  // and does not wait for a writer
        {[&] { Assets::ReadFile(root); }, root, "a folder"},
        {[&] { Assets::ReadFile(big, 10); }, big, "11 bytes, more than the 10"},
        {[&] { Assets::ReadFile(root / "missing"); }, root / "missing", "cannot open the file"},
    };
    for (const auto& c : cases) {
        std::string message = "(no failure)";
        try {
            c.read();
        } catch (const AssetError& failure) {
            message = failure.what();
        }
        EXPECT_NE(message.find(c.file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
    // The limit is inclusive: the same 11 bytes are refused at a limit of 10 and read at 11.
    EXPECT_EQ(Assets::ReadFile(big, 11), "eleven byte");
    // A file that reports no size is read to its end.
    EXPECT_NE(Assets::ReadFile("/proc/self/status").find("Pid:"), std::string::npos);
}

TEST_F(BrokenFilesTest, DamagedSoundsGiveOneErrorAndStaySilent) {
    const std::string good = Read(Shipped("sounds/TimeLow.ogg"));
    const std::vector<Case> cases = {
        // Mutants of the shipped sounds that crashed the old decoder.
        {"FreeInvalidPointer", Bytes([] { return Read(Fixture("free-invalid-pointer.ogg")); }), {}},
        {"Segfault", Bytes([] { return Read(Fixture("segfault.ogg")); }), {}},
        {"SegfaultLarge", Bytes([] { return Read(Fixture("segfault-large.ogg")); }), {}},
        {"Truncated", Bytes([&] { return Half(good); }), {}},
        {"Scrambled", Bytes([&] { return Flipped(good, 200, 97); }), {}},
        {"DeclaresHours", Bytes(OggDeclaringHours), {"more than the 600"}},
        {"Empty", Bytes([] { return std::string(); }), {"empty"}},
        {"HeaderOnly", Bytes([] { return std::string("OggS"); }), {"not a valid Ogg Vorbis file"}},
        {"DevZero", LinkToDevZero, {"not a regular file"}},
        {"WavWithoutData", Bytes([] { return Wav(16, false); }), {"without a data chunk"}},
        {"WavTwelveBits", Bytes([] { return Wav(12, true); }), {"12 bits"}},
    };
    // A case passes in one of two ways: a clip with samples and no error, or exactly one error
    // that names the file. Both together are accepted as well, for a stream that is only playable
    // at its start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's error, since the count below must be of this case alone.
        Log::Clear();
        // The extension follows from the case's name: those starting with "Wav" are written as
        // .wav, the rest as .ogg.
        const bool wav = std::string(c.name).rfind("Wav", 0) == 0;
        const fs::path file = root / "sounds" / (std::string(c.name) + (wav ? ".wav" : ".ogg"));
        c.make(file);
        const auto clip = AudioClip::Load("sounds/" + file.filename().string());
        // A damaged stream may still hold a playable start; then it must be a clip that plays.
        if (clip) {
            EXPECT_GT(clip->Data().size(), 0u);
            EXPECT_TRUE(c.mentions.empty()) << "accepted a file that must be refused";
        }
        const auto errors = Log::Errors();
        if (!clip || !errors.empty()) {
            // A null clip with no error logged fails here too. It is an ASSERT because the lines
            // below read errors[0].
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("the sound stays silent"), std::string::npos) << errors[0];
            for (const auto& part : c.mentions)
                EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
        }
    }
}

TEST_F(BrokenFilesTest, DamagedTexturesAreRefusedBeforeTheyAreDecoded) {
    const std::string good = Read(Shipped("textures/Amber/Tile.png"));
    // The 9000x1 case holds only 9000 pixels, so it must be refused for the length of a side and
    // not for its area.
    ExpectRefused(
        {
            // 560 KB of memory a row in this file would have been 576 MB in all.
            {"Huge", Bytes([] { return PngDeclaring(12000, 12000); }), {"12000x12000 pixels"}},
            {"Wide", Bytes([] { return PngDeclaring(9000, 1); }), {"9000x1 pixels"}},
            {"Truncated", Bytes([&] { return Half(good); }), {"not a readable PNG"}},
            // Found by fuzzing: 45 bytes whose text chunk claims 1.2 GB.
            {"TextClaimsGigabytes",
             Bytes([] {
                 // The data contains zero bytes, so its length of 45 is passed explicitly;
                 // otherwise the string would stop at the first of them.
                 return std::string(
                     "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\1\0\0\0\1\0\x08\x06\0\0\0\x5c\x72\xa8\x66IDwRiTXtIDA"
                     "T",
                     45);
             }),
             {"iTXt chunk declares 1229223762 bytes"}},
            {"Scrambled", Bytes([&] { return Flipped(good, 100, 53); }), {"not a readable PNG"}},
            {"Empty", Bytes([] { return std::string(); }), {"no PNG signature"}},
            {"DevZero", LinkToDevZero, {"not a regular file"}},
        },
        "textures", ".png", [](const std::string& resource) { TextureLoader::Load(resource); });
}

TEST_F(BrokenFilesTest, TextChunksOfATextureAreNotInflated) {
    // 77 KB of picture and ten compressed text chunks that inflate to 79 MB in all.
    const std::string bomb = Read(Fixture("text-chunks-79MB.png"));
    // Read returns an empty string for a missing fixture; this stops the test there instead of
    // letting it go on without the chunks it is about.
    ASSERT_GT(bomb.size(), 70000u);
    // ru_maxrss is the peak of the process, in kB on Linux. It never falls, so the difference is
    // how far decoding pushed the peak up, even if the memory was freed again.
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto texture = TextureLoader::FromPngBytes(bomb, "text-chunks-79MB.png");
    ::getrusage(RUSAGE_SELF, &after);
    // Leaving out the text must not cost the picture: its size and first pixel still have to be
    // right.
    EXPECT_EQ(texture->Width(), 16);
    EXPECT_EQ(texture->Pixels()[0], 0x80);
    EXPECT_EQ(texture->Pixels()[3], 0xFF);
    // 40 * 1024 kB is 40 MB, about half of what the chunks would take when inflated.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 40 * 1024)
        << "peak resident kB grew by " << after.ru_maxrss - before.ru_maxrss;
}

TEST_F(BrokenFilesTest, DamagedMeshesNameTheFile) {
    const std::string good = Read(Shipped("meshes/GameTile/LockFrame.obj"));
    // "Truncated" keeps six characters from the newline before the first face: the newline, "f ",
    // and three more. 1e39 and -1e300 fit a double but not a float, whose largest value is about
    // 3.4e38, so they would turn into infinity. Vertices and normals are counted from 1 in the
    // messages, as in the OBJ format.
    ExpectRefused(
        {
            {"Truncated", Bytes([&] { return good.substr(0, good.find("\nf ") + 6); }), {}},
            {"FarIndex",
             Bytes([] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 99999999999\n"); }),
             {}},
            {"Binary", Bytes([] { return Read(Shipped("textures/Gems/Ruby.png")); }), {}},
            {"Infinite",
             Bytes([] { return std::string("v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n"); }),
             {"vertex 2", "not a finite number"}},
            {"HugeNormal",
             Bytes(
                 [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn -1e300 1 0\nf 1//1 2//1 3//1\n"); }),
             {"normal 1"}},
            {"Empty", Bytes([] { return std::string(); }), {"no faces"}},
            {"DevZero", LinkToDevZero, {"not a regular file"}},
        },
        "meshes", ".obj", [](const std::string& resource) { MeshLoader::Load(resource); });
}

TEST_F(BrokenFilesTest, DamagedFontsAreRefusedWhole) {
    const std::string good = Read(Shipped("fonts/Inter-SemiBold.otf"));
    // The table directory: 12 bytes, then 16 a table (tag, checksum, offset, length).
    const auto withTable = [&](const char* tag, std::uint32_t offset, std::uint32_t length) {
        std::string font = good;
        // The table count is the 16-bit number at byte 4. Reading four bytes takes in the next
        // field as well, and the division drops it: with 16 tables and 256 in the next field, 16 *
        // 1048832 / 65536 is 256, so the directory ends at byte 268.
        for (std::size_t at = 12; at + 16 <= 12 + 16 * BigEndian(font, 4) / 65536; at += 16)
            if (font.compare(at, 4, tag) == 0) {
                // Only the directory entry changes, not the table itself. If the tag isn't found,
                // the font comes back unchanged.
                PutBigEndian(font, at + 8, offset);
                PutBigEndian(font, at + 12, length);
            }
        return font;
    };
    // In "CffPastTheEnd" offset and length add up to 0x80000F00, more than a signed 32-bit integer
    // holds, so a bounds check adding them in that type would overflow. Font::Load gets a full
    // path, so the lambda at the end puts the root and extension back.
    ExpectRefused(
        {
            {"Half", Bytes([&] { return Half(good); }), {}},
            {"CffPastTheEnd", Bytes([&] { return withTable("CFF ", 0x7FFFFF00u, 0x1000); }), {}},
            {"Scrambled", Bytes([&] { return Flipped(good, 300, 101); }), {}},
            {"Empty", Bytes([] { return std::string(); }), {"empty"}},
            {"Picture",
             Bytes([] { return Read(Shipped("textures/Gems/Ruby.png")); }),
             {"not a TrueType or OpenType font"}},
            {"DevZero", LinkToDevZero, {"not a regular file"}},
        },
        "fonts", ".otf", [&](const std::string& resource) { Font::Load(root / (resource + ".otf")); });
}

}  // namespace
}  // namespace tessarin
