// The value lists as the command-line parser names them.
#pragma once

#include "trelm_quorvix/value_list.hpp"

namespace trelm_quorvix::cli {

using trelm_quorvix::entry_of;
using trelm_quorvix::from_name;
using trelm_quorvix::ValueList;
using trelm_quorvix::ValueListEntry;

}  // namespace trelm_quorvix::cli
