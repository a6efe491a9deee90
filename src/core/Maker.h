// The maker's addresses, kept here only: the web pages the Help menu opens
// and the support address the e-mail window always offers.
#pragma once

namespace zl {

inline constexpr const char* kMakerWebSite = "https://www.vantorell.example/";
inline constexpr const char* kRemoteHelpDownload1 = "https://www.vantorell.example/support/remote-help-1";
inline constexpr const char* kRemoteHelpDownload2 = "https://www.vantorell.example/support/remote-help-2";
inline constexpr const char* kMakerSupportEmail = "support@vantorell.example";

} // namespace zl
