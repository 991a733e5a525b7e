// A thin XML reader over pugixml.
//
// Parsing never touches the network or the disk: pugixml resolves no external entities and no DTD (a
// DOCTYPE is skipped unread; only the five predefined entities and character references are expanded).
// Text is kept as it stands (element text is not trimmed). A malformed document gives no root and a
// clear error with the byte offset, line and column of the fault.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace engine::io {

class XmlDocument {
 public:
  static XmlDocument Parse(std::string_view text);
  // Reads the file and parses it; a missing file is an error like a malformed one.
  static XmlDocument Load(const std::filesystem::path& file);

  bool ok() const { return ok_; }
  // "XML error at offset 12 (line 2, column 5): Start-end tags mismatch"; empty when ok.
  const std::string& error() const { return error_; }
  std::ptrdiff_t errorOffset() const { return errorOffset_; }
  // The document element (empty node when not ok).
  pugi::xml_node root() const { return ok_ ? doc_->document_element() : pugi::xml_node(); }
  const pugi::xml_document& document() const { return *doc_; }

 private:
  std::unique_ptr<pugi::xml_document> doc_ = std::make_unique<pugi::xml_document>();
  bool ok_ = false;
  std::string error_;
  std::ptrdiff_t errorOffset_ = -1;
};

// The concatenated text of an element's first text child, untrimmed ("" when none).
inline std::string XmlText(pugi::xml_node node) {
  return node.child_value();
}

}  // namespace engine::io
