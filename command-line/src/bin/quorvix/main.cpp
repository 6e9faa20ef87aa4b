// Process entry of quorvix.
#include "trelm_quorvix/program/entry.hpp"

int main(int argc, char** argv) { return trelm_quorvix::program::run(argc, argv); }
