#pragma once

// The title the program shows (AppTitle): "Quillbox V" and the version that
// CMakeLists.txt gives the program and the tests alike, so that a new version
// changes both at once. A literal, to be joined with the texts around it.
#define QUILLBOX_TITLE "Quillbox V" QUILLBOX_VERSION
