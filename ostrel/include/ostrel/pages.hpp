// Giving memory back to the system while the objects around it live on: whole pages of text that is read
// and done with, or of a vector's storage past its last element.
#pragma once

#include <cstddef>
#include <vector>

namespace ostrel::pages {

/// Returns the memory of the whole pages inside [begin, end) to the system; they read as zeros afterwards
/// (a part of a page at either end stays as it is). The range must be owned, writable and hold no live
/// object, and nothing may read what was in it. Gives back nothing where the system refuses.
void give_back(void* begin, void* end) noexcept;

/// Returns the whole pages of `v`'s storage past its last element to the system; the vector stays as it is
/// and grows into that storage again as before.
template <class T>
void give_back_unused(std::vector<T>& v) noexcept {
    T* const data = v.data();
    give_back(data + v.size(), data + v.capacity());
}

}  // namespace ostrel::pages
