/*
 * Finds how much a font's GPOS table changes the spacing of two glyphs, in font units.
 * GposPairKerning walks the lookup list and asks PairAdjustment about each pair subtable, which
 * uses CoverageIndex for the left glyph and, in class-based subtables, GlyphClass for both.
 * Offsets are relative to the table that holds them, so each step down makes a new Bytes view
 * starting at the nested table. Failed reads turn into values that end the search, so a damaged
 * table yields no adjustment from that part. Nothing is cached here.
 */
#include "engine/ui/FontTables.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace tessarin {
namespace {

// A table's bytes, read only within their bounds: -1 past the end.
struct Bytes {
    // Borrowed, not owned: a view is valid only while the vector behind it lives unchanged.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;

    long U16(std::size_t at) const {
        // The first test keeps `size - at` from wrapping around when `at` lies past the end.
        return at <= size && size - at >= 2 ? (data[at] << 8) | data[at + 1] : -1;
    }
    long S16(std::size_t at) const {
        const long value = U16(at);
        // A failed read becomes 0, since -1 is a genuine signed value here. The bytes FF CE read
        // as 65486 and become -50.
        return value < 0 ? 0 : static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    long U32(std::size_t at) const {
        const long high = U16(at), low = U16(at + 2);
        return high < 0 || low < 0 ? -1 : (high << 16) | low;
    }
    // A negative offset, such as a failed read, gives an empty view on which further reads fail
    // too. Callers can therefore chain reads and test only the end result.
    Bytes From(long offset) const {
        return offset >= 0 && static_cast<std::size_t>(offset) <= size
                   ? Bytes{data + offset, size - static_cast<std::size_t>(offset)}
                   : Bytes{};
    }
};

// Index of a glyph in a coverage table, -1 when not covered.
long CoverageIndex(const Bytes& coverage, long glyph) {
    // Both formats are sorted by glyph, which the binary search relies on: format 1 lists single
    // glyphs, format 2 lists ranges.
    const long format = coverage.U16(0), count = coverage.U16(2);
    if (count < 0) return -1;
    long low = 0, high = count - 1;
    while (low <= high) {
        const long middle = (low + high) / 2;
        if (format == 1) {
            const long value = coverage.U16(4 + static_cast<std::size_t>(middle) * 2);
            if (value < 0) return -1;
            if (glyph < value)
                high = middle - 1;
            else if (glyph > value)
                low = middle + 1;
            else
                return middle;
        } else if (format == 2) {
            // A range stores its first and last glyph and the index of the first. With 40 to 49
            // starting at index 10, glyph 43 has index 13.
            const std::size_t at = 4 + static_cast<std::size_t>(middle) * 6;
            const long start = coverage.U16(at), end = coverage.U16(at + 2), first = coverage.U16(at + 4);
            if (start < 0 || end < 0 || first < 0) return -1;
            if (glyph < start)
                high = middle - 1;
            else if (glyph > end)
                low = middle + 1;
            else
                return first + glyph - start;
        } else {
            return -1;
        }
    }
    return -1;
}

// Glyphs that are not listed belong to class 0, so unreadable data and unknown formats give 0 as
// well.
long GlyphClass(const Bytes& classes, long glyph) {
    const long format = classes.U16(0);
    if (format == 1) {
        const long start = classes.U16(2), count = classes.U16(4);
        if (start < 0 || count < 0 || glyph < start || glyph >= start + count) return 0;
        return std::max(0L, classes.U16(6 + static_cast<std::size_t>(glyph - start) * 2));
    }
    if (format == 2) {
        // A failed count makes `high` -2 and the loop is skipped.
        long low = 0, high = classes.U16(2) - 1;
        while (low <= high) {
            const long middle = (low + high) / 2;
            const std::size_t at = 4 + static_cast<std::size_t>(middle) * 6;
            const long start = classes.U16(at), end = classes.U16(at + 2);
            if (start < 0 || end < 0) return 0;
            if (glyph < start)
                high = middle - 1;
            else if (glyph > end)
                low = middle + 1;
            else
                return std::max(0L, classes.U16(at + 4));
        }
    }
    return 0;
}

// Each set bit of the format stands for one two-byte field, so format 0x0005 takes 4 bytes.
int ValueRecordSize(long format) {
    return 2 * __builtin_popcount(static_cast<unsigned>(format) & 0xFF);
}

// The horizontal advance adjustment of a pair adjustment subtable, if it has the pair.
std::optional<long> PairAdjustment(const Bytes& table, long left, long right) {
    const long format = table.U16(0);
    // Coverage lists left glyphs only; the right glyph is looked up later, by pair or by class.
    const long covered = CoverageIndex(table.From(table.U16(2)), left);
    if (covered < 0) return std::nullopt;
    const long format1 = table.U16(4), format2 = table.U16(6);
    if (format1 < 0 || format2 < 0) return std::nullopt;
    const int size1 = ValueRecordSize(format1), size2 = ValueRecordSize(format2);
    // XAdvance follows XPlacement and YPlacement when they are present.
    const auto advanceIn = [&](const Bytes& record) -> long {
        // Without the advance bit the pair still counts as found, with adjustment 0. Otherwise the
        // fields before it are skipped: 2 bytes for format 0x0005.
        if (!(format1 & 0x0004)) return 0;
        return record.S16(static_cast<std::size_t>(ValueRecordSize(format1 & 0x0003)));
    };
    if (format == 1) {
        // The coverage index selects the left glyph's pair set. A failed count of -1 is refused
        // here too.
        if (covered >= table.U16(8)) return std::nullopt;
        const Bytes set = table.From(table.U16(10 + static_cast<std::size_t>(covered) * 2));
        // A record is the right glyph's two bytes plus both value records, even though only the
        // first one's advance is used.
        const std::size_t recordSize = 2 + static_cast<std::size_t>(size1 + size2);
        long low = 0, high = set.U16(0) - 1;
        while (low <= high) {
            const long middle = (low + high) / 2;
            const Bytes record =
                set.From(static_cast<long>(2 + static_cast<std::size_t>(middle) * recordSize));
            const long second = record.U16(0);
            if (second < 0) return std::nullopt;
            if (right < second)
                high = middle - 1;
            else if (right > second)
                low = middle + 1;
            else
                return advanceIn(record.From(2));
        }
        return std::nullopt;
    }
    if (format == 2) {
        const long class1 = GlyphClass(table.From(table.U16(8)), left),
                   class2 = GlyphClass(table.From(table.U16(10)), right);
        const long count1 = table.U16(12), count2 = table.U16(14);
        if (class1 >= count1 || class2 >= count2) return std::nullopt;
        // The values form a grid with one row for each left class. For classes 2 and 3, 5 right
        // classes and 2-byte records, the offset is 16 + (2 * 5 + 3) * 2 = 42.
        const std::size_t at = 16 + (static_cast<std::size_t>(class1) * static_cast<std::size_t>(count2) +
                                     static_cast<std::size_t>(class2)) *
                                        static_cast<std::size_t>(size1 + size2);
        return advanceIn(table.From(static_cast<long>(at)));
    }
    return std::nullopt;
}

}  // namespace

long GposPairKerning(const std::vector<std::uint8_t>& gpos, long left, long right) {
    const Bytes table{gpos.data(), gpos.size()};
    // An empty vector fails this read and gives 0, as does an unknown major version.
    if (table.U16(0) != 1) return 0;
    const Bytes lookups = table.From(table.U16(8));
    long total = 0;
    const long lookupCount = lookups.U16(0);
    for (long i = 0; i < lookupCount; ++i) {
        const Bytes lookup = lookups.From(lookups.U16(2 + static_cast<std::size_t>(i) * 2));
        const long type = lookup.U16(0), subtables = lookup.U16(4);
        // Type 2 adjusts pairs and type 9 wraps another type; the rest do not concern pair
        // spacing.
        if (type != 2 && type != 9) continue;
        for (long s = 0; s < subtables; ++s) {
            Bytes subtable = lookup.From(lookup.U16(6 + static_cast<std::size_t>(s) * 2));
            if (type == 9) {  // an extension: a pair subtable behind a 32-bit offset
                if (subtable.U16(0) != 1 || subtable.U16(2) != 2) continue;
                subtable = subtable.From(subtable.U32(4));
            }
            if (const auto adjustment = PairAdjustment(subtable, left, right)) {
                total += *adjustment;
                // The first subtable that has the pair settles its lookup, even with 0, while
                // later lookups still add theirs: -40 and -10 total -50.
                break;
            }
        }
    }
    return total;
}

}  // namespace tessarin
