/*
 * Parses XML text with pugixml into an XmlDocument that holds either a tree or an error message.
 * Load reads a file and hands its text to Parse; an unreadable file gives an error whose offset
 * stays -1.
 */
#include "engine/io/Xml.h"

#include <algorithm>
#include <sstream>

#include "engine/io/Paths.h"

namespace engine::io {

XmlDocument XmlDocument::Parse(std::string_view text) {
  XmlDocument out;
  // parse_default without parse_doctype: the DOCTYPE (and any entity it declares) is skipped.
  unsigned flags = pugi::parse_default & ~pugi::parse_doctype;
  pugi::xml_parse_result result = out.doc_->load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
  if (result) {
    if (!out.doc_->document_element()) {
      out.errorOffset_ = 0;
      out.error_ = "XML error at offset 0: no root element";
      return out;
    }
    out.ok_ = true;
    return out;
  }
  out.errorOffset_ = result.offset;
  size_t line = 1;
  size_t column = 1;
  size_t end = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(result.offset, 0)), text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::ostringstream msg;
  msg << "XML error at offset " << result.offset << " (line " << line << ", column " << column
      << "): " << result.description();
  out.error_ = msg.str();
  // Drops what was parsed before the fault, so document() shows no partial tree.
  out.doc_->reset();
  return out;
}

XmlDocument XmlDocument::Load(const std::filesystem::path& file) {
  auto text = ReadFile(file);
  if (!text) {
    XmlDocument out;
    out.error_ = "XML error: cannot read " + file.string();
    return out;
  }
  return Parse(*text);
}

}  // namespace engine::io
