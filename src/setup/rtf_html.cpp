/*
 * Renders a parsed RTF document as a self-contained HTML page: one p element per paragraph, with
 * its spacing, indents and alignment converted from twips, and each run as escaped text, wrapped
 * in a styled span only when it carries formatting.
 */
#include "setup/rtf_html.h"

#include <algorithm>

namespace setup {
namespace {

// At 96 dpi 15 twips make a pixel: 720 twips give 48px, and the division truncates, so 14 twips
// give 0px.
constexpr int kMinHalfPoints = 8;
constexpr int kMaxHalfPoints = 144;

// Twips as pixels of a 96 dpi screen.
std::string px(int twips) { return std::to_string(twips / 15) + "px"; }

void appendEscaped(std::string& out, const std::string& text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // A line break inside a run becomes a br element.
      case '\n': out += "<br />"; break;
      default: out.push_back(c);
    }
  }
}

std::string spanStyle(const RtfCharFormat& f) {
  std::string style;
  if (f.bold) style += "font-weight:bold; ";
  if (f.italic) style += "font-style:italic; ";
  if (f.underline || f.strike) {
    style += "text-decoration:";
    if (f.underline) style += " underline";
    if (f.strike) style += " line-through";
    style += "; ";
  }
  if (f.halfPoints > 0) {
    int half = std::clamp(f.halfPoints, kMinHalfPoints, kMaxHalfPoints);
    // Example: 21 half points give 10.5pt; 200 is clamped to 144, giving 72pt; 0 writes no size.
    style += "font-size:" + std::to_string(half / 2) + (half % 2 ? ".5" : "") + "pt; ";
  }
  // Every piece ends in "; ", so dropping the last space leaves a trailing semicolon; an empty
  // style means no span.
  if (!style.empty()) style.pop_back();
  return style;
}

const char* alignName(RtfAlignment a) {
  switch (a) {
    case RtfAlignment::Center: return "center";
    case RtfAlignment::Right: return "right";
    case RtfAlignment::Justify: return "justify";
    // Left and any other value fall back to left.
    default: return "left";
  }
}

}  // namespace

std::string ToHtml(const RtfDocument& document) {
  std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
  for (const auto& p : document.paragraphs) {
    bool empty = p.runs.empty();
    out += "<p style=\"";
    // An empty paragraph is one blank line (Qt's own mark keeps the line break from adding one).
    if (empty) out += "-qt-paragraph-type:empty; ";
    out += "margin-top:" + px(p.spaceBefore) + "; margin-bottom:" + px(p.spaceAfter) +
           "; margin-left:" + px(p.leftIndent) + "; margin-right:" + px(p.rightIndent) +
           "; text-indent:" + px(p.firstLineIndent) + "; text-align:" + alignName(p.alignment) +
           "; white-space:pre-wrap;\">";
    // An empty paragraph gets a br so that it still takes one line of height.
    if (empty) out += "<br />";
    for (const auto& r : p.runs) {
      std::string style = spanStyle(r.format);
      if (style.empty()) {
        appendEscaped(out, r.text);
      } else {
        out += "<span style=\"" + style + "\">";
        appendEscaped(out, r.text);
        out += "</span>";
      }
    }
    out += "</p>\n";
  }
  out += "</body></html>\n";
  return out;
}

std::string RtfToHtml(const std::string& rtf) { return ToHtml(ReadRtf(rtf)); }

}  // namespace setup
