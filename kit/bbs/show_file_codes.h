// SPDX-License-Identifier: Apache-2.0
// The caller and kit codes of screen files, ^F and ^K followed by a letter,
// as the text they put in place of the code. A text from the drop file
// comes with its control characters made visible, as every shown one does.
#pragma once
#include <cstddef>
#include <string_view>

#include "kit/bbs/show_file_piece.h"

namespace kit {

// The ^F letter's piece.
void CallerCode(char letter, ShowPiece& piece);
// The ^K code whose letter stands at `k` of the line (k may be past its
// end); gives the position of the code's last character. A colour code
// sets the colour.
size_t KitCode(std::string_view line, size_t k, ShowPiece& piece);

}  // namespace kit
