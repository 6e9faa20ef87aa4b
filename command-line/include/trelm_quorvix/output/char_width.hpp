// Terminal columns of one character, after the Unicode character database.
#pragma once

namespace trelm_quorvix::output {

/// The terminal columns code point `cp` takes: 0 for combining marks, Hangul medial vowels and final
/// consonants and zero-width format characters, 2 for East Asian Wide and Fullwidth characters, else 1.
[[nodiscard]] unsigned char_width(char32_t cp) noexcept;

}  // namespace trelm_quorvix::output
