// Table rendering: display width, terminal-safe text, column sizing and word wrapping.
#include "trelm_quorvix/output/table.hpp"

#include "ostrel/utf8.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

namespace trelm_quorvix::output {
namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Generated from the Unicode 14.0.0 character database: general categories Mn and Me plus
// format characters of zero width, and East Asian Wide and Fullwidth characters.
constexpr Range zero_width[] = {
    {0x300, 0x36F},
    {0x483, 0x489},
    {0x591, 0x5BD},
    {0x5BF, 0x5BF},
    {0x5C1, 0x5C2},
    {0x5C4, 0x5C5},
    {0x5C7, 0x5C7},
    {0x610, 0x61A},
    {0x64B, 0x65F},
    {0x670, 0x670},
    {0x6D6, 0x6DC},
    {0x6DF, 0x6E4},
    {0x6E7, 0x6E8},
    {0x6EA, 0x6ED},
    {0x711, 0x711},
    {0x730, 0x74A},
    {0x7A6, 0x7B0},
    {0x7EB, 0x7F3},
    {0x7FD, 0x7FD},
    {0x816, 0x819},
    {0x81B, 0x823},
    {0x825, 0x827},
    {0x829, 0x82D},
    {0x859, 0x85B},
    {0x898, 0x89F},
    {0x8CA, 0x8E1},
    {0x8E3, 0x902},
    {0x93A, 0x93A},
    {0x93C, 0x93C},
    {0x941, 0x948},
    {0x94D, 0x94D},
    {0x951, 0x957},
    {0x962, 0x963},
    {0x981, 0x981},
    {0x9BC, 0x9BC},
    {0x9C1, 0x9C4},
    {0x9CD, 0x9CD},
    {0x9E2, 0x9E3},
    {0x9FE, 0x9FE},
    {0xA01, 0xA02},
    {0xA3C, 0xA3C},
    {0xA41, 0xA42},
    {0xA47, 0xA48},
    {0xA4B, 0xA4D},
    {0xA51, 0xA51},
    {0xA70, 0xA71},
    {0xA75, 0xA75},
    {0xA81, 0xA82},
    {0xABC, 0xABC},
    {0xAC1, 0xAC5},
    {0xAC7, 0xAC8},
    {0xACD, 0xACD},
    {0xAE2, 0xAE3},
    {0xAFA, 0xAFF},
    {0xB01, 0xB01},
    {0xB3C, 0xB3C},
    {0xB3F, 0xB3F},
    {0xB41, 0xB44},
    {0xB4D, 0xB4D},
    {0xB55, 0xB56},
    {0xB62, 0xB63},
    {0xB82, 0xB82},
    {0xBC0, 0xBC0},
    {0xBCD, 0xBCD},
    {0xC00, 0xC00},
    {0xC04, 0xC04},
    {0xC3C, 0xC3C},
    {0xC3E, 0xC40},
    {0xC46, 0xC48},
    {0xC4A, 0xC4D},
    {0xC55, 0xC56},
    {0xC62, 0xC63},
    {0xC81, 0xC81},
    {0xCBC, 0xCBC},
    {0xCBF, 0xCBF},
    {0xCC6, 0xCC6},
    {0xCCC, 0xCCD},
    {0xCE2, 0xCE3},
    {0xD00, 0xD01},
    {0xD3B, 0xD3C},
    {0xD41, 0xD44},
    {0xD4D, 0xD4D},
    {0xD62, 0xD63},
    {0xD81, 0xD81},
    {0xDCA, 0xDCA},
    {0xDD2, 0xDD4},
    {0xDD6, 0xDD6},
    {0xE31, 0xE31},
    {0xE34, 0xE3A},
    {0xE47, 0xE4E},
    {0xEB1, 0xEB1},
    {0xEB4, 0xEBC},
    {0xEC8, 0xECD},
    {0xF18, 0xF19},
    {0xF35, 0xF35},
    {0xF37, 0xF37},
    {0xF39, 0xF39},
    {0xF71, 0xF7E},
    {0xF80, 0xF84},
    {0xF86, 0xF87},
    {0xF8D, 0xF97},
    {0xF99, 0xFBC},
    {0xFC6, 0xFC6},
    {0x102D, 0x1030},
    {0x1032, 0x1037},
    {0x1039, 0x103A},
    {0x103D, 0x103E},
    {0x1058, 0x1059},
    {0x105E, 0x1060},
    {0x1071, 0x1074},
    {0x1082, 0x1082},
    {0x1085, 0x1086},
    {0x108D, 0x108D},
    {0x109D, 0x109D},
    {0x1160, 0x11FF},
    {0x135D, 0x135F},
    {0x1712, 0x1714},
    {0x1732, 0x1733},
    {0x1752, 0x1753},
    {0x1772, 0x1773},
    {0x17B4, 0x17B5},
    {0x17B7, 0x17BD},
    {0x17C6, 0x17C6},
    {0x17C9, 0x17D3},
    {0x17DD, 0x17DD},
    {0x180B, 0x180D},
    {0x180F, 0x180F},
    {0x1885, 0x1886},
    {0x18A9, 0x18A9},
    {0x1920, 0x1922},
    {0x1927, 0x1928},
    {0x1932, 0x1932},
    {0x1939, 0x193B},
    {0x1A17, 0x1A18},
    {0x1A1B, 0x1A1B},
    {0x1A56, 0x1A56},
    {0x1A58, 0x1A5E},
    {0x1A60, 0x1A60},
    {0x1A62, 0x1A62},
    {0x1A65, 0x1A6C},
    {0x1A73, 0x1A7C},
    {0x1A7F, 0x1A7F},
    {0x1AB0, 0x1ACE},
    {0x1B00, 0x1B03},
    {0x1B34, 0x1B34},
    {0x1B36, 0x1B3A},
    {0x1B3C, 0x1B3C},
    {0x1B42, 0x1B42},
    {0x1B6B, 0x1B73},
    {0x1B80, 0x1B81},
    {0x1BA2, 0x1BA5},
    {0x1BA8, 0x1BA9},
    {0x1BAB, 0x1BAD},
    {0x1BE6, 0x1BE6},
    {0x1BE8, 0x1BE9},
    {0x1BED, 0x1BED},
    {0x1BEF, 0x1BF1},
    {0x1C2C, 0x1C33},
    {0x1C36, 0x1C37},
    {0x1CD0, 0x1CD2},
    {0x1CD4, 0x1CE0},
    {0x1CE2, 0x1CE8},
    {0x1CED, 0x1CED},
    {0x1CF4, 0x1CF4},
    {0x1CF8, 0x1CF9},
    {0x1DC0, 0x1DFF},
    {0x200B, 0x200D},
    {0x2060, 0x2060},
    {0x20D0, 0x20F0},
    {0x2CEF, 0x2CF1},
    {0x2D7F, 0x2D7F},
    {0x2DE0, 0x2DFF},
    {0x302A, 0x302D},
    {0x3099, 0x309A},
    {0xA66F, 0xA672},
    {0xA674, 0xA67D},
    {0xA69E, 0xA69F},
    {0xA6F0, 0xA6F1},
    {0xA802, 0xA802},
    {0xA806, 0xA806},
    {0xA80B, 0xA80B},
    {0xA825, 0xA826},
    {0xA82C, 0xA82C},
    {0xA8C4, 0xA8C5},
    {0xA8E0, 0xA8F1},
    {0xA8FF, 0xA8FF},
    {0xA926, 0xA92D},
    {0xA947, 0xA951},
    {0xA980, 0xA982},
    {0xA9B3, 0xA9B3},
    {0xA9B6, 0xA9B9},
    {0xA9BC, 0xA9BD},
    {0xA9E5, 0xA9E5},
    {0xAA29, 0xAA2E},
    {0xAA31, 0xAA32},
    {0xAA35, 0xAA36},
    {0xAA43, 0xAA43},
    {0xAA4C, 0xAA4C},
    {0xAA7C, 0xAA7C},
    {0xAAB0, 0xAAB0},
    {0xAAB2, 0xAAB4},
    {0xAAB7, 0xAAB8},
    {0xAABE, 0xAABF},
    {0xAAC1, 0xAAC1},
    {0xAAEC, 0xAAED},
    {0xAAF6, 0xAAF6},
    {0xABE5, 0xABE5},
    {0xABE8, 0xABE8},
    {0xABED, 0xABED},
    {0xFB1E, 0xFB1E},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
    {0x101FD, 0x101FD},
    {0x102E0, 0x102E0},
    {0x10376, 0x1037A},
    {0x10A01, 0x10A03},
    {0x10A05, 0x10A06},
    {0x10A0C, 0x10A0F},
    {0x10A38, 0x10A3A},
    {0x10A3F, 0x10A3F},
    {0x10AE5, 0x10AE6},
    {0x10D24, 0x10D27},
    {0x10EAB, 0x10EAC},
    {0x10F46, 0x10F50},
    {0x10F82, 0x10F85},
    {0x11001, 0x11001},
    {0x11038, 0x11046},
    {0x11070, 0x11070},
    {0x11073, 0x11074},
    {0x1107F, 0x11081},
    {0x110B3, 0x110B6},
    {0x110B9, 0x110BA},
    {0x110C2, 0x110C2},
    {0x11100, 0x11102},
    {0x11127, 0x1112B},
    {0x1112D, 0x11134},
    {0x11173, 0x11173},
    {0x11180, 0x11181},
    {0x111B6, 0x111BE},
    {0x111C9, 0x111CC},
    {0x111CF, 0x111CF},
    {0x1122F, 0x11231},
    {0x11234, 0x11234},
    {0x11236, 0x11237},
    {0x1123E, 0x1123E},
    {0x112DF, 0x112DF},
    {0x112E3, 0x112EA},
    {0x11300, 0x11301},
    {0x1133B, 0x1133C},
    {0x11340, 0x11340},
    {0x11366, 0x1136C},
    {0x11370, 0x11374},
    {0x11438, 0x1143F},
    {0x11442, 0x11444},
    {0x11446, 0x11446},
    {0x1145E, 0x1145E},
    {0x114B3, 0x114B8},
    {0x114BA, 0x114BA},
    {0x114BF, 0x114C0},
    {0x114C2, 0x114C3},
    {0x115B2, 0x115B5},
    {0x115BC, 0x115BD},
    {0x115BF, 0x115C0},
    {0x115DC, 0x115DD},
    {0x11633, 0x1163A},
    {0x1163D, 0x1163D},
    {0x1163F, 0x11640},
    {0x116AB, 0x116AB},
    {0x116AD, 0x116AD},
    {0x116B0, 0x116B5},
    {0x116B7, 0x116B7},
    {0x1171D, 0x1171F},
    {0x11722, 0x11725},
    {0x11727, 0x1172B},
    {0x1182F, 0x11837},
    {0x11839, 0x1183A},
    {0x1193B, 0x1193C},
    {0x1193E, 0x1193E},
    {0x11943, 0x11943},
    {0x119D4, 0x119D7},
    {0x119DA, 0x119DB},
    {0x119E0, 0x119E0},
    {0x11A01, 0x11A0A},
    {0x11A33, 0x11A38},
    {0x11A3B, 0x11A3E},
    {0x11A47, 0x11A47},
    {0x11A51, 0x11A56},
    {0x11A59, 0x11A5B},
    {0x11A8A, 0x11A96},
    {0x11A98, 0x11A99},
    {0x11C30, 0x11C36},
    {0x11C38, 0x11C3D},
    {0x11C3F, 0x11C3F},
    {0x11C92, 0x11CA7},
    {0x11CAA, 0x11CB0},
    {0x11CB2, 0x11CB3},
    {0x11CB5, 0x11CB6},
    {0x11D31, 0x11D36},
    {0x11D3A, 0x11D3A},
    {0x11D3C, 0x11D3D},
    {0x11D3F, 0x11D45},
    {0x11D47, 0x11D47},
    {0x11D90, 0x11D91},
    {0x11D95, 0x11D95},
    {0x11D97, 0x11D97},
    {0x11EF3, 0x11EF4},
    {0x16AF0, 0x16AF4},
    {0x16B30, 0x16B36},
    {0x16F4F, 0x16F4F},
    {0x16F8F, 0x16F92},
    {0x16FE4, 0x16FE4},
    {0x1BC9D, 0x1BC9E},
    {0x1CF00, 0x1CF2D},
    {0x1CF30, 0x1CF46},
    {0x1D167, 0x1D169},
    {0x1D17B, 0x1D182},
    {0x1D185, 0x1D18B},
    {0x1D1AA, 0x1D1AD},
    {0x1D242, 0x1D244},
    {0x1DA00, 0x1DA36},
    {0x1DA3B, 0x1DA6C},
    {0x1DA75, 0x1DA75},
    {0x1DA84, 0x1DA84},
    {0x1DA9B, 0x1DA9F},
    {0x1DAA1, 0x1DAAF},
    {0x1E000, 0x1E006},
    {0x1E008, 0x1E018},
    {0x1E01B, 0x1E021},
    {0x1E023, 0x1E024},
    {0x1E026, 0x1E02A},
    {0x1E130, 0x1E136},
    {0x1E2AE, 0x1E2AE},
    {0x1E2EC, 0x1E2EF},
    {0x1E8D0, 0x1E8D6},
    {0x1E944, 0x1E94A},
    {0xE0100, 0xE01EF},
};
constexpr Range double_width[] = {
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2329, 0x232A},
    {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},
    {0x2614, 0x2615},
    {0x2648, 0x2653},
    {0x267F, 0x267F},
    {0x2693, 0x2693},
    {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},
    {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},
    {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},
    {0x2705, 0x2705},
    {0x270A, 0x270B},
    {0x2728, 0x2728},
    {0x274C, 0x274C},
    {0x274E, 0x274E},
    {0x2753, 0x2755},
    {0x2757, 0x2757},
    {0x2795, 0x2797},
    {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},
    {0x2E80, 0x2E99},
    {0x2E9B, 0x2EF3},
    {0x2F00, 0x2FD5},
    {0x2FF0, 0x2FFB},
    {0x3000, 0x3029},
    {0x302E, 0x303E},
    {0x3041, 0x3096},
    {0x309B, 0x30FF},
    {0x3105, 0x312F},
    {0x3131, 0x318E},
    {0x3190, 0x31E3},
    {0x31F0, 0x321E},
    {0x3220, 0x3247},
    {0x3250, 0x4DBF},
    {0x4E00, 0xA48C},
    {0xA490, 0xA4C6},
    {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFA6D},
    {0xFA70, 0xFAD9},
    {0xFE10, 0xFE19},
    {0xFE30, 0xFE52},
    {0xFE54, 0xFE66},
    {0xFE68, 0xFE6B},
    {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x16FE0, 0x16FE3},
    {0x16FF0, 0x16FF1},
    {0x17000, 0x187F7},
    {0x18800, 0x18CD5},
    {0x18D00, 0x18D08},
    {0x1AFF0, 0x1AFF3},
    {0x1AFF5, 0x1AFFB},
    {0x1AFFD, 0x1AFFE},
    {0x1B000, 0x1B122},
    {0x1B150, 0x1B152},
    {0x1B164, 0x1B167},
    {0x1B170, 0x1B2FB},
    {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A},
    {0x1F200, 0x1F202},
    {0x1F210, 0x1F23B},
    {0x1F240, 0x1F248},
    {0x1F250, 0x1F251},
    {0x1F260, 0x1F265},
    {0x1F300, 0x1F320},
    {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6D7},
    {0x1F6DD, 0x1F6DF},
    {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7EB},
    {0x1F7F0, 0x1F7F0},
    {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FA74},
    {0x1FA78, 0x1FA7C},
    {0x1FA80, 0x1FA86},
    {0x1FA90, 0x1FAAC},
    {0x1FAB0, 0x1FABA},
    {0x1FAC0, 0x1FAC5},
    {0x1FAD0, 0x1FAD9},
    {0x1FAE0, 0x1FAE7},
    {0x1FAF0, 0x1FAF6},
    {0x20000, 0x2A6DF},
    {0x2A700, 0x2B738},
    {0x2B740, 0x2B81D},
    {0x2B820, 0x2CEA1},
    {0x2CEB0, 0x2EBE0},
    {0x2F800, 0x2FA1D},
    {0x30000, 0x3134A},
};

bool in(const Range* begin, const Range* end, char32_t cp) noexcept {
    const Range* it = std::upper_bound(begin, end, cp, [](char32_t c, const Range& r) { return c < r.first; });
    return it != begin && cp <= (it - 1)->last;
}

unsigned char_width(char32_t cp) noexcept {
    if (in(std::begin(zero_width), std::end(zero_width), cp)) {
        return 0;
    }
    if (in(std::begin(double_width), std::end(double_width), cp)) {
        return 2;
    }
    return 1;
}

/// Length of the escape sequence at `i` when it is an OSC sequence (ESC ']' ... ST or BEL), else 0.
std::size_t osc_length(std::string_view s, std::size_t i) noexcept {
    if (s[i] != '\x1b' || i + 1 >= s.size() || s[i + 1] != ']') {
        return 0;
    }
    for (std::size_t k = i + 2; k < s.size(); ++k) {
        if (s[k] == '\x07') {
            return k + 1 - i;
        }
        if (s[k] == '\x1b' && k + 1 < s.size() && s[k + 1] == '\\') {
            return k + 2 - i;
        }
    }
    return 0;
}

/// A piece of a line for wrapping: a blank, an escape sequence (no width) or one character.
struct Unit {
    enum class Kind { blank, escape, glyph } kind;
    std::string_view text;
    std::size_t width;
};

std::vector<Unit> units_of(std::string_view line) {
    std::vector<Unit> out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t n = osc_length(line, i); n != 0) {
            out.push_back({Unit::Kind::escape, line.substr(i, n), 0});
            i += n;
            continue;
        }
        if (line[i] == ' ') {
            out.push_back({Unit::Kind::blank, line.substr(i, 1), 1});
            ++i;
            continue;
        }
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(line, i);
        out.push_back({Unit::Kind::glyph, line.substr(i, d.per_byte_length()), d.valid() ? char_width(d.code_point) : 1U});
        i += d.per_byte_length();
    }
    return out;
}

/// The link an OSC 8 sequence opens, or an empty view when it closes one (or is no OSC 8 at all).
std::string_view link_target(std::string_view escape) noexcept {
    // ESC ] 8 ; params ; URI terminator
    if (escape.size() < 5 || escape.substr(0, 4) != "\x1b]8;") {
        return {};
    }
    std::string_view rest = escape.substr(4);
    const std::size_t semi = rest.find(';');
    if (semi == std::string_view::npos) {
        return {};
    }
    rest = rest.substr(semi + 1);
    const std::size_t term = rest.back() == '\x07' ? 1 : 2;
    return rest.substr(0, rest.size() - std::min(term, rest.size()));
}

using Line = std::vector<Unit>;

/// Greedy word wrap of one line into lines of at most `width` columns.
std::vector<Line> wrap(const std::vector<Unit>& units, std::size_t width) {
    std::vector<Line> lines;
    Line current;
    std::size_t current_width = 0;
    auto flush = [&] {
        while (!current.empty() && current.back().kind == Unit::Kind::blank) {
            current_width -= current.back().width;
            current.pop_back();
        }
        lines.push_back(std::move(current));
        current.clear();
        current_width = 0;
    };
    std::size_t i = 0;
    while (i < units.size()) {
        // One word: the units up to the next blank.
        std::size_t end = i;
        std::size_t word_width = 0;
        while (end < units.size() && units[end].kind != Unit::Kind::blank) {
            word_width += units[end].width;
            ++end;
        }
        const std::size_t gap = current.empty() ? 0 : 1;
        if (current_width + gap + word_width <= width) {
            if (gap != 0) {
                current.push_back({Unit::Kind::blank, " ", 1});
                current_width += 1;
            }
            current.insert(current.end(), units.begin() + static_cast<std::ptrdiff_t>(i),
                           units.begin() + static_cast<std::ptrdiff_t>(end));
            current_width += word_width;
        } else {
            if (!current.empty()) {
                flush();
            }
            // A word longer than a whole line is broken where the line is full.
            for (std::size_t k = i; k < end; ++k) {
                if (current_width + units[k].width > width && current_width > 0) {
                    flush();
                }
                current.push_back(units[k]);
                current_width += units[k].width;
            }
        }
        i = end;
        // Blanks between words: one is re-inserted as the gap, the others are kept.
        if (i < units.size()) {
            ++i;
            while (i < units.size() && units[i].kind == Unit::Kind::blank) {
                if (current_width + 1 <= width) {
                    current.push_back(units[i]);
                    current_width += 1;
                }
                ++i;
            }
        }
    }
    if (!current.empty() || lines.empty()) {
        flush();
    }
    return lines;
}

/// Writes wrapped lines as text. A hyperlink that spans a line break is closed at the end of the
/// line and opened again on the next, so the borders between never become part of the link.
std::vector<std::string> serialize(const std::vector<Line>& lines, std::string& open_link) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const Line& line : lines) {
        std::string text;
        if (!open_link.empty()) {
            text += "\x1b]8;;" + open_link + "\x1b\\";
        }
        for (const Unit& u : line) {
            text += u.text;
            if (u.kind == Unit::Kind::escape) {
                open_link = std::string(link_target(u.text));
            }
        }
        if (!open_link.empty()) {
            text += "\x1b]8;;\x1b\\";
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

std::size_t natural_width(std::string_view cell) {
    std::size_t w = 0;
    for (std::string_view line : split_lines(cell)) {
        w = std::max(w, terminal_columns(line));
    }
    return w;
}

/// Column widths within `available` columns of text: columns narrower than an even share keep their
/// width, the others share what is left evenly.
std::vector<std::size_t> fit(std::vector<std::size_t> natural, std::size_t available) {
    const std::size_t total = std::accumulate(natural.begin(), natural.end(), std::size_t{0});
    if (total <= available) {
        return natural;
    }
    std::vector<bool> fixed(natural.size(), false);
    std::size_t remaining = available;
    std::size_t open = natural.size();
    bool changed = true;
    while (changed && open > 0) {
        changed = false;
        const std::size_t share = remaining / open;
        for (std::size_t c = 0; c < natural.size(); ++c) {
            if (!fixed[c] && natural[c] <= share) {
                fixed[c] = true;
                remaining -= natural[c];
                --open;
                changed = true;
            }
        }
    }
    std::vector<std::size_t> widths = natural;
    if (open > 0) {
        const std::size_t share = remaining / open;
        std::size_t extra = remaining % open;
        for (std::size_t c = 0; c < natural.size(); ++c) {
            if (!fixed[c]) {
                widths[c] = std::max<std::size_t>(1, share + (extra > 0 ? 1 : 0));
                if (extra > 0) {
                    --extra;
                }
            }
        }
    }
    return widths;
}

std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

struct Border {
    std::string_view left, fill, junction, right;
};

constexpr Border top{"┌", "─", "┬", "┐"};
constexpr Border under_header{"╞", "═", "╪", "╡"};
constexpr Border bottom{"└", "─", "┴", "┘"};
constexpr std::string_view row_left = "│";
constexpr std::string_view row_junction = "┆";
constexpr std::string_view row_right = "│";

void rule(std::string& out, const Border& b, const std::vector<std::size_t>& widths) {
    out += b.left;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        if (c != 0) {
            out += b.junction;
        }
        out += repeat(b.fill, widths[c] + 2);
    }
    out += b.right;
}

void row(std::string& out, const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    std::vector<std::vector<std::string>> wrapped(widths.size());
    std::size_t height = 1;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const std::string_view cell = c < cells.size() ? std::string_view(cells[c]) : std::string_view();
        std::string open_link;
        for (std::string_view line : split_lines(cell)) {
            for (std::string& piece : serialize(wrap(units_of(line), widths[c]), open_link)) {
                wrapped[c].push_back(std::move(piece));
            }
        }
        height = std::max(height, wrapped[c].size());
    }
    for (std::size_t l = 0; l < height; ++l) {
        out += '\n';
        out += row_left;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (c != 0) {
                out += row_junction;
            }
            const std::string empty;
            const std::string& text = l < wrapped[c].size() ? wrapped[c][l] : empty;
            out += ' ';
            out += text;
            out.append(widths[c] - std::min(widths[c], terminal_columns(text)) + 1, ' ');
        }
        out += row_right;
    }
}

}  // namespace

std::size_t terminal_columns(std::string_view text) noexcept {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = osc_length(text, i); n != 0) {
            i += n;
            continue;
        }
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(text, i);
        width += d.valid() ? char_width(d.code_point) : 1U;
        i += d.per_byte_length();
    }
    return width;
}

namespace {

// Embedding, override and isolate controls: they reorder the text around them, so one row could be made to
// read like another.
bool is_bidi_control(char32_t cp) noexcept { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

// With `tab_column`, tabs are expanded to the next multiple of eight columns, counted from that column at the
// start of the text and from 0 after each line end; without it a tab becomes one blank.
std::string safe_text(std::string_view text, std::optional<std::size_t> tab_column) {
    constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD
    constexpr std::size_t tab_stop = 8;
    std::string out;
    out.reserve(text.size());
    std::size_t column = tab_column.value_or(0);
    for (std::size_t i = 0; i < text.size();) {
        const ostrel::utf8::Decoded d = ostrel::utf8::decode_one(text, i);
        const std::size_t length = d.per_byte_length();
        i += length;
        if (d.valid() && (d.code_point == '\n' || d.code_point == '\r')) {
            // CR LF, a lone CR and a lone LF all end a line.
            if (d.code_point == '\r' && i < text.size() && text[i] == '\n') {
                ++i;
            }
            out += '\n';
            column = 0;
        } else if (d.valid() && d.code_point == '\t') {
            const std::size_t blanks = tab_column ? tab_stop - column % tab_stop : 1;
            out.append(blanks, ' ');
            column += blanks;
        } else if (!d.valid() || d.code_point < 0x20 || (d.code_point >= 0x7F && d.code_point <= 0x9F) ||
                   is_bidi_control(d.code_point)) {
            out += replacement;
            ++column;
        } else {
            out.append(text.substr(i - length, length));
            column += char_width(d.code_point);
        }
    }
    return out;
}

}  // namespace

std::string terminal_safe(std::string_view text) { return safe_text(text, std::nullopt); }

std::string terminal_safe_block(std::string_view text, std::size_t column) { return safe_text(text, column); }

Table::Table(std::vector<std::string> header) : header_(std::move(header)) {}

void Table::add_row(std::vector<std::string> cells) {
    cells.resize(header_.size());
    rows_.push_back(std::move(cells));
}

std::string Table::render(std::optional<std::size_t> max_width) const {
    std::vector<std::size_t> natural(header_.size(), 0);
    for (std::size_t c = 0; c < header_.size(); ++c) {
        natural[c] = natural_width(header_[c]);
        for (const auto& r : rows_) {
            natural[c] = std::max(natural[c], natural_width(r[c]));
        }
    }
    std::vector<std::size_t> widths = natural;
    if (max_width) {
        // Each column costs its text plus one blank on each side and one border or junction.
        const std::size_t chrome = 3 * header_.size() + 1;
        const std::size_t available = *max_width > chrome ? *max_width - chrome : header_.size();
        widths = fit(natural, std::max(available, header_.size()));
    }
    std::string out;
    rule(out, top, widths);
    row(out, header_, widths);
    if (!rows_.empty()) {
        out += '\n';
        rule(out, under_header, widths);
        for (const auto& r : rows_) {
            row(out, r, widths);
        }
    }
    out += '\n';
    rule(out, bottom, widths);
    return out;
}

}  // namespace trelm_quorvix::output
