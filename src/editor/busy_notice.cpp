#include "editor/busy_notice.h"

#include <algorithm>
#include <string_view>

namespace zv {

void BusyFileNotice::BusyBegins(const std::string& dataFileName) {
  const std::size_t slash = dataFileName.rfind('/');
  const std::string file = slash == std::string::npos ? dataFileName : dataFileName.substr(slash + 1);
  const std::string lines[] = {"The game nodes keep " + file + " busy.",
                               "Waiting for its lock file; Ctrl+C ends ZEROVIRO."};
  int width = 0;
  for (const std::string& line : lines) width = std::max(width, static_cast<int>(line.size()));
  width = std::min(width + 2 + 2 * toolkit::Margin, toolkit::MaxWindowWidth);
  window_.emplace(m_, 0, 0, width, 6, " Please Wait ");
  m_.screen.SetCursorVisible(false);
  int row = window_->Top() + 2;
  for (const std::string& line : lines) window_->Write(window_->ContentLeft(), row++, line);
}

void BusyFileNotice::BusyPause(std::uint32_t ms) {
  m_.keyboard.CheckBreak();
  m_.clock.Delay(ms);
}

void BusyFileNotice::BusyEnds() {
  if (!window_) return;
  window_->Close();
  window_.reset();
}

}  // namespace zv
