#include "report/form_filler.h"

#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "app/messages.h"
#include "app/msgbox.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "report/condition_block.h"
#include "report/date_code.h"
#include "report/field_value.h"
#include "report/formula.h"
#include "report/identifier_code.h"
#include "report/numbers.h"
#include "report/report_passes.h"
#include "report/report_writer.h"
#include "report/rtf_escape.h"
#include "report/template_fault.h"
#include "report/template_scanner.h"
#include "ui/host.h"

namespace report {
namespace {

constexpr size_t kMaxCodeText = 275;
constexpr size_t kMaxDeferred = 100;
constexpr size_t kMaxGroupFields = 10;
constexpr int kMaxUpdateTotal = 100000;
constexpr const char* kDeleteUnreadQuestion = "Prüfdaten für nicht eingelesene Geräte löschen?";
constexpr const char* kReportAsSource = "Protokolldatei kann nicht als Quelle verwendet werden.";

// Thrown to end a fill after its message was shown.
struct Stop {};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The field number written right after "#@(" (1..550), 0 when there is none.
int leadingFieldNumber(const std::string& code) {
  int n = 0;
  size_t i = 3;
  if (i >= code.size() || !isDigit(code[i])) return 0;
  while (i < code.size() && isDigit(code[i]) && n <= kMaxField) n = n * 10 + (code[i++] - '0');
  return n >= 1 && n <= kMaxField ? n : 0;
}

class FormFiller {
 public:
  FormFiller(RecordSource& source, const FillRequest& request)
      : src_(source), req_(request), scanner_(template_) {}

  bool run();

 private:
  struct CounterMark {
    int counter = 0;
    bool groupChange = false;
    bool set = false;
  };
  struct Deferred {
    std::string code;  // after "#@(<"
    size_t width = 0;
    std::vector<std::int64_t> positions;
  };
  enum class Step { Write, NextToken };
  // What a plain field code ("#@(12,20)", "#@(P12,30)", "#@(27,20+)", "#@(3)") says.
  struct PlainCode {
    std::uint64_t generation = 0;  // of the scanner's kept tokens; 0: not read
    bool groupField = false;       // "P": a new value starts the next pass
    bool advances = false;         // "+)": the record counter moves on after the value
    int headerLine = -1;           // "#@(N)": line N of the company header
    bool readable = false;
    FieldCode field;
    int sumField = 0;  // the field number written first, whose values the sums count
  };
  // c: the code's character after "#@(" (after "!", the one that follows it).
  static PlainCode readPlainCode(std::string code, char c);
  const PlainCode& plainCode();
  // The pending field code, from "#@(" on (at most 275 bytes). It is read from the kept token:
  // only braces and control words come between a field code run and its value run, so the kept
  // tokens are not dropped meanwhile, and the view is taken after the last of them was kept.
  std::string_view codeText() const {
    const Token* t = scanner_.kept(codeIndex_);
    return t ? std::string_view(t->text).substr(codeAt_, kMaxCodeText) : std::string_view();
  }
  // A run of plain tokens as the writer lays it out from column 0: a repeat block's later passes
  // put its bytes at once instead of writing its tokens one by one. While no value test runs, a
  // field code joins the run too: it is written as it stands, and all it does then is make the
  // next text run its value run, which ends the run.
  struct PlainRun {
    std::uint64_t generation = 0;  // of the scanner's kept tokens; 0: not laid out
    size_t end = 0;                // index of the token after the run
    int columnAfter = 0;           // it is laid out from column 0
    std::string bytes;
    std::int64_t lastOpenTpl = -1;  // the run's last group open, -1 when it has none
    std::int64_t lastOpenOffset = 0;
    size_t fieldCode = 0;  // index of the field code in it; 0: none (the first token is no code)
  };

  // Messages that end the fill.
  [[noreturn]] void fault(int number);
  [[noreturn]] void refuse(unsigned style, const std::string& text);
  [[noreturn]] void cannotWrite();

  void start();
  void mainLoop();
  void endOfTemplate();
  bool finish(bool ok);

  void write(std::string_view text, size_t watchFrom = 0, std::vector<std::int64_t>* watch = nullptr);
  bool putPlainRun();
  // Whether t joins a run of plain tokens: while a field code is pending, a text run does not (it is
  // the code's value run); with fieldCodes, a field code that moves no counter does.
  static bool joinsRun(const Token* t, bool pending, bool fieldCodes);
  bool inPlainRun(const Token* t) const { return joinsRun(t, pending_, false); }
  void checkDataKind();
  void writePlain(const Token& t);
  int status();
  int recordOfStatus1() const;  // 0-based
  int recordFor(int status) const;  // 1-based
  void advance();
  void markMatchedUsed();

  void controlWord(const Token& t);
  void textRun(const Token& t);
  void fieldCodeRun(const Token& t);
  void valueRun(const Token& t, std::string& run, std::vector<std::int64_t>*& watch, size_t& watchFrom);
  Step otherRun(const Token& t, std::string_view& written, std::vector<std::int64_t>*& watch, size_t& watchFrom);
  void counterCodes(const Token& t);
  void pageBreakRegion(const Token& t);
  void skipRepeatBlock();
  void takeSortKeys(int field, const std::string& text);
  bool groupChanged(int field, std::string_view value);

  DateFields dateFields();
  std::string nearestFromPrevious(int field, size_t width);

  RecordSource& src_;
  const FillRequest& req_;
  FileTemplateSource template_;
  TemplateScanner scanner_;
  ReportWriter writer_;
  // The report is written to a new file beside it and moved into place on success.
  std::unique_ptr<platform::ReplacementFile> working_;
  CompanyHeader header_;

  // Records.
  int counter_ = 0;
  int matched_ = 0;
  std::vector<bool> used_;
  int usedCount_ = 0;
  bool groupChange_ = false;
  std::vector<std::pair<int, std::string>> groupTable_;
  CounterMark saveMark_, stepMark_;
  int deleteAnswer_ = 0;  // 0 not asked, else the button

  // Template structure.
  std::int64_t lastOpenTpl_ = 0;
  std::int64_t lastOpenWrite_ = 0;
  std::int64_t lastOpenBraceEnd_ = -1;
  bool pending_ = false;
  size_t codeIndex_ = 0;  // of the field code run among the scanner's kept tokens
  size_t codeAt_ = 0;     // where its code starts in it
  std::vector<PlainCode> plainCodes_;  // by that index
  int repeatState_ = 0;
  std::int64_t blockStartTpl_ = 0;
  int counterAtBlockStart_ = 0;
  int counterAtLastReturn_ = 0;  // a pass must get further than every pass before it
  bool returning_ = false;
  int blockStarts_ = 0;
  bool updateInForce_ = false;
  int updateCount_ = 0;
  std::vector<std::int64_t> updatePositions_;
  bool valueTest_ = false;
  unsigned kindBits_ = 0;
  std::string dateFormat_;
  ConditionBlock condition_;
  std::vector<ByteRange> removals_;  // left to the removal pass
  size_t removalCount_ = 0;          // with those the writer cut out
  std::int64_t lastRemovalStart_ = 0;
  bool passesPossible_ = false;  // a report name without an extension has no scratch name
  int sortState_ = 0;
  std::vector<SortKeySpec> sortFields_;
  std::vector<ByteRange> sortBlocks_;
  std::int64_t sortBlockStart_ = 0;
  std::vector<std::vector<double>> sortKeys_;
  unsigned sortBitsSeen_ = 0;
  std::vector<Deferred> deferred_;
  std::array<double, kFieldSlots> sums_{};
  bool sumsRead_ = true;  // only a "#@(<" code reads the sums
  // By the index of their first token, whether a value run is due, and whether field codes join.
  std::vector<PlainRun> plainRuns_;
  // Reused for the runs a code rewrites, so that a pass allocates nothing for them.
  std::string value_;
  std::string rewritten_;
  std::string bangless_;  // a code that "!" rewrote
  FieldResult fieldResult_;
};

// ---------------------------------------------------------------------------------------------
// Messages

void FormFiller::fault(int number) {
  std::string text = FaultMessage(req_.templatePath, scanner_.position(), number, &template_);
  app::MsgBox(app::kMbExclamation, "%s", text.c_str());
  throw Stop{};
}

void FormFiller::refuse(unsigned style, const std::string& text) {
  app::MsgBox(style, "%s", text.c_str());
  throw Stop{};
}

void FormFiller::cannotWrite() {
  app::MsgBox(app::kMbExclamation, msg::kCannotWrite, req_.reportPath.c_str());
  throw Stop{};
}

std::string format(const char* fmt, const std::string& a) {
  char buf[1200];
  std::snprintf(buf, sizeof buf, fmt, a.c_str());
  return buf;
}

// ---------------------------------------------------------------------------------------------
// The fill

bool FormFiller::run() {
  if (!template_.open(req_.templatePath)) {
    app::MsgBox(app::kMbExclamation, msg::kCannotOpen, req_.templatePath.c_str());
    return false;
  }
  working_ = std::make_unique<platform::ReplacementFile>();
  if (!working_->create(req_.reportPath, ".~part") || !writer_.attach(working_->fd())) {
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, req_.reportPath.c_str());
    return false;
  }
  bool ok = true;
  ui::WaitCursor wait;  // a box or the value test's form has the arrow meanwhile
  try {
    start();
    mainLoop();
    endOfTemplate();
  } catch (const Stop&) {
    ok = false;
  }
  return finish(ok);
}

void FormFiller::start() {
  src_.forgetEditedRecords();
  src_.clearFieldMarks();
  used_.assign(static_cast<size_t>(std::max(0, src_.recordCount())), false);
  header_ = req_.header ? *req_.header : ReadCompanyHeader();
  passesPossible_ = !ScratchPathFor(req_.reportPath).empty();
  // A list adds up a number from nearly every value it fills, for codes that most forms lack.
  sumsRead_ = template_.mayHold('<');
  if (req_.valueTest && !req_.plainFill) req_.valueTest->beginRun(req_.progress);
  if (src_.recordCount() > 0) src_.parseRecord(0);
}

void FormFiller::write(std::string_view text, size_t watchFrom, std::vector<std::int64_t>* watch) {
  if (!writer_.write(text, watchFrom, watch)) cannotWrite();
}

bool FormFiller::joinsRun(const Token* t, bool pending, bool fieldCodes) {
  if (!t) return false;
  if (t->plain) return !(pending && t->kind == TokenKind::Text);
  constexpr std::uint64_t kCounterCodes = std::uint64_t{1} << kNextRecord | std::uint64_t{1} << kSaveCounter |
                                          std::uint64_t{1} << kRestoreCounter | std::uint64_t{1} << kStepBack |
                                          std::uint64_t{1} << kStepForward;
  return fieldCodes && !pending && t->kind == TokenKind::Text && t->has(kFieldCode) && !(t->codeBits & kCounterCodes);
}

void FormFiller::writePlain(const Token& t) {
  if (t.kind == TokenKind::GroupOpen) {
    lastOpenTpl_ = t.start;
    lastOpenWrite_ = writer_.position();
    lastOpenBraceEnd_ = lastOpenWrite_ + 1;
  }
  write(t.text);
}

bool FormFiller::putPlainRun() {
  // The token next() gave last is plain. A run goes up to the next token that is not, or, while a
  // value run is due, up to the next text run; a field code that joins it makes a value run due. A
  // closing brace ends a sort block's entry.
  const size_t first = scanner_.lastIndex();
  // Under the value test a field code parses and tests its record first.
  const bool fieldCodes = !valueTest_;
  if (sortState_ == 3 || !joinsRun(scanner_.kept(first + 1), pending_, fieldCodes)) return false;
  // How a run is laid out depends on the column it starts at only up to its first line end: those
  // tokens are written one by one, the rest of the run is laid out from column 0 once and put at
  // once on every later pass. A run that starts with the brace after a value ends its first line
  // alike from every column, so it goes whole.
  size_t k = first;
  for (const Token* t; writer_.column() != 0 && inPlainRun(t = scanner_.kept(k)) && !ReportWriter::laysOutAlike(t->text);
       ++k)
    writePlain(*t);
  if (joinsRun(scanner_.kept(k), pending_, fieldCodes)) {
    const size_t slot = 4 * k + (pending_ ? 2 : 0) + (fieldCodes ? 1 : 0);
    if (plainRuns_.size() <= slot) plainRuns_.resize(slot + 1);
    PlainRun& run = plainRuns_[slot];
    if (run.generation != scanner_.generation()) {
      run.generation = scanner_.generation();
      run.bytes.clear();
      run.lastOpenTpl = -1;
      run.fieldCode = 0;
      int column = 0;
      size_t end = k;
      for (const Token* t; joinsRun(t = scanner_.kept(end), pending_ || run.fieldCode, fieldCodes); ++end) {
        if (t->kind == TokenKind::GroupOpen) {
          run.lastOpenTpl = t->start;
          run.lastOpenOffset = static_cast<std::int64_t>(run.bytes.size());
        }
        if (!t->plain) run.fieldCode = end;
        column = ReportWriter::layOut(t->text, column, run.bytes);
      }
      run.end = end;
      run.columnAfter = column;
    }
    if (run.fieldCode) checkDataKind();
    if (run.lastOpenTpl >= 0) {
      lastOpenTpl_ = run.lastOpenTpl;
      lastOpenWrite_ = writer_.position() + run.lastOpenOffset;
      lastOpenBraceEnd_ = lastOpenWrite_ + 1;
    }
    if (!writer_.putLaidOut(run.bytes, run.columnAfter)) cannotWrite();
    if (run.fieldCode) {
      codeIndex_ = run.fieldCode;
      codeAt_ = static_cast<size_t>(scanner_.kept(run.fieldCode)->codeAt[kFieldCode]);
      pending_ = true;
    }
    k = run.end;
  }
  scanner_.skipKeptTo(k);
  return true;
}

void FormFiller::mainLoop() {
  for (;;) {
    const Token& t = scanner_.next();
    if (inPlainRun(&t) && putPlainRun()) continue;
    switch (t.kind) {
      case TokenKind::GroupOpen: writePlain(t); break;
      case TokenKind::GroupClose:
        write(t.text);
        if (sortState_ == 3) {
          sortBlocks_.back().end = lastOpenWrite_;
          sortState_ = 4;
        }
        break;
      case TokenKind::ControlWord: controlWord(t); break;
      case TokenKind::Mixed: fault(fault::kMixedRun);
      case TokenKind::Text: textRun(t); break;
      case TokenKind::End: return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Records

int FormFiller::status() {
  if (groupChange_) return 3;
  if (counter_ < 0) {
    if (matched_ > 0) return 2;
    if (matched_ == -1) {
      if (deleteAnswer_ == 0) deleteAnswer_ = app::MsgBox(app::kMbQuestionYesNo, "%s", kDeleteUnreadQuestion);
      return deleteAnswer_ == ui::IDYES ? 3 : 0;
    }
    return 0;
  }
  return counter_ < src_.recordCount() - usedCount_ ? 1 : 4;
}

int FormFiller::recordOfStatus1() const {
  if (usedCount_ == 0) return counter_;
  int position = -1;
  for (size_t i = 0; i < used_.size(); ++i)
    if (!used_[i] && ++position == counter_) return static_cast<int>(i);
  return -1;
}

int FormFiller::recordFor(int status) const { return status == 2 ? matched_ : recordOfStatus1() + 1; }

void FormFiller::markMatchedUsed() {
  if (matched_ > 0 && static_cast<size_t>(matched_) <= used_.size() && !used_[static_cast<size_t>(matched_ - 1)]) {
    used_[static_cast<size_t>(matched_ - 1)] = true;
    ++usedCount_;
  }
  matched_ = 0;
}

void FormFiller::advance() {
  ++counter_;
  markMatchedUsed();
}

// ---------------------------------------------------------------------------------------------
// Tokens

void FormFiller::controlWord(const Token& t) {
  // Compared as views: the length decides first, without a memcmp per control word.
  const std::string_view word = t.text;
  if (word == std::string_view("\\uldb") || word == std::string_view("\\uldb ")) {
    // A value test mark of an earlier fill: dropped, the report marks values anew.
    if (status() != 0) {
      if (word == std::string_view("\\uldb")) return;
      if (writer_.position() == lastOpenBraceEnd_) return;
      write(" ");
      return;
    }
  }
  write(t.text);
}

void FormFiller::textRun(const Token& t) {
  std::vector<std::int64_t>* watch = nullptr;
  size_t watchFrom = 0;
  if (pending_) {
    // The run after a field code: what the code makes of it is written in its place.
    valueRun(t, value_, watch, watchFrom);
    write(value_, watchFrom, watch);
    return;
  }
  // Most runs are written as the template has them; only "##B" is rewritten.
  std::string_view written = t.text;
  if (t.has(kFieldCode)) {
    fieldCodeRun(t);
    counterCodes(t);
  } else if (t.hasCode) {
    if (otherRun(t, written, watch, watchFrom) == Step::NextToken) return;
    counterCodes(t);
  }
  write(written, watchFrom, watch);
}

void FormFiller::checkDataKind() {
  int kind = src_.fileDataKind();
  if (kind < 0 || kind > 15 || !(kindBits_ & (1u << kind))) {
    char buf[1400];
    std::snprintf(buf, sizeof buf, msg::kIncompatibleFile, req_.templatePath.c_str(), msg::dataKindName(kind).c_str());
    refuse(app::kMbExclamation, buf);
  }
}

void FormFiller::fieldCodeRun(const Token& t) {
  checkDataKind();
  if (valueTest_ && status() == 1) {
    int r = recordOfStatus1();
    // A restored record is kept as it is already.
    if (!src_.restoreEditedRecord(r)) {
      src_.parseRecord(r);
      if (!req_.plainFill && req_.valueTest && !req_.valueTest->testRecord(src_, r))
        refuse(app::kMbExclamation, msg::kRtfStopped);
      src_.keepEditedRecord(r);
    }
    if (req_.progress && req_.progress->pump()) refuse(app::kMbExclamation, msg::kRtfStopped);
  }
  codeIndex_ = scanner_.lastIndex();
  codeAt_ = static_cast<size_t>(t.codeAt[kFieldCode]);
  pending_ = true;
}

DateFields FormFiller::dateFields() {
  return DateFields{[this](int n) { return src_.field(n); },
                    [this](int n) { return nearestFromPrevious(n, 256); }};
}

std::string FormFiller::nearestFromPrevious(int field, size_t width) {
  // Formula, date and barcode codes act on the record in the field table; "-" looks from the one
  // before it.
  return NearestValue(src_, src_.currentRecord(), field, width);
}

void FormFiller::takeSortKeys(int field, const std::string& text) {
  if (sortState_ != 2 || field < 1) return;
  size_t block = sortBlocks_.size();
  for (size_t f = 0; f < sortFields_.size(); ++f) {
    if (sortFields_[f].field != field) continue;
    sortBitsSeen_ |= 1u << f;
    if (sortKeys_[f].size() <= block) sortKeys_[f].resize(block + 1, 0.0);
    sortKeys_[f][block] = src_.sortKey(text);
  }
}

bool FormFiller::groupChanged(int field, std::string_view value) {
  for (const auto& [n, text] : groupTable_)
    if (n == field) return text != value;
  if (groupTable_.size() < kMaxGroupFields) groupTable_.emplace_back(field, std::string(value));
  return false;
}

FormFiller::PlainCode FormFiller::readPlainCode(std::string code, char c) {
  PlainCode plain;
  if (c == 'P') {
    code.erase(3, 1);
    plain.groupField = true;
    c = code.size() > 3 ? code[3] : 0;
  }
  if (code.size() > 7 && code[code.size() - 2] == '+') {
    code[code.size() - 2] = ')';
    code.pop_back();
    plain.advances = true;
  }
  if (isDigit(c) && code.size() == 5 && code[4] == ')') {
    plain.headerLine = c - '0';
    return plain;
  }
  plain.readable = ReadFieldCodeText(code, &plain.field);
  plain.sumField = leadingFieldNumber(code);
  return plain;
}

const FormFiller::PlainCode& FormFiller::plainCode() {
  if (plainCodes_.size() <= codeIndex_) plainCodes_.resize(codeIndex_ + 1);
  PlainCode& plain = plainCodes_[codeIndex_];
  if (plain.generation != scanner_.generation()) {
    const std::string_view code = codeText();
    plain = readPlainCode(std::string(code), code.size() > 3 ? code[3] : 0);
    plain.generation = scanner_.generation();
  }
  return plain;
}

void FormFiller::valueRun(const Token& t, std::string& run, std::vector<std::int64_t>*& watch, size_t& watchFrom) {
  pending_ = false;
  if (t.hasCode) fault(fault::kCodeInValueRun);
  int s = status();
  // The code is copied only where it is rewritten: most codes are read as the template has them.
  std::string_view code = codeText();
  // The code without the character after "#@(" ("!", "R", "S").
  auto withoutFourth = [&code](std::string& into) -> std::string_view {
    into.assign(code);
    into.erase(3, 1);
    return into;
  };
  size_t runLength = t.text.size();
  char c = code.size() > 3 ? code[3] : 0;

  const bool afterBang = c == '!';
  if (afterBang) {
    size_t i = 4;
    int n = 0;
    while (i < code.size() && isDigit(code[i]) && n <= kMaxField) n = n * 10 + (code[i++] - '0');
    if (n >= 1 && n <= kMaxField && !(src_.fieldMark(n) & kMarkFromBatchFile))
      src_.setField(n, t.text.substr(0, 249));
    if (code.find(',', 4) != std::string_view::npos) {
      code = withoutFourth(bangless_);
      c = code.size() > 3 ? code[3] : 0;
    } else {
      c = code.size() > 4 ? code[4] : 0;
    }
  }

  // The run starts as the template's text, which stays where the code writes nothing in its place.
  // A plain code that fills, or clears, its value does not need it: most codes of a list.
  const bool special = c == '=' || c == '<' || c == 'R' || c == 'S' || c == 'D' || c == '$';
  if (special || s == 0) run.assign(t.text);

  switch (c) {
    case '=':
      if (s == 1 || s == 2)
        run = EvaluateFormula(code.substr(4), runLength,
                              [this](int n) { return operandFromText(src_.field(n)); });
      else if (s == 3 || s == 4) run.assign(runLength, ' ');
      return;
    case '<': {
      if (deferred_.size() >= kMaxDeferred) refuse(app::kMbExclamation, format(msg::kFormTooManyFormulas, req_.reportPath));
      Deferred d;
      d.code = std::string(code.substr(4, 98));  // 100 characters from the "("
      d.width = runLength;
      d.positions.assign(runLength, -1);
      deferred_.push_back(std::move(d));
      watch = &deferred_.back().positions;
      watchFrom = 0;
      return;
    }
    case 'R': {
      std::string without;
      code = withoutFourth(without);
      FieldCode parsed;
      bool readable = ParseFieldCode(code.substr(3), &parsed);
      if (counter_ < 0) {
        if (matched_ != 0 || !updateInForce_) fault(fault::kIdentifierOutsideUpdate);
        matched_ = -1;
        if (readable) {
          int found = FindRecordByField(src_, parsed.field, static_cast<size_t>(parsed.width), TrimSpaces(run));
          if (found > 0) matched_ = found;
        }
      } else if (s == 3 || s == 4 || code.size() < 5) {
        run.clear();
      } else {
        EscapeRtfInto(TrimSpaces(FieldValue(src_, code, recordFor(s), false).value), run);
      }
      if (readable) takeSortKeys(parsed.field, run);
      return;
    }
    case 'S': {
      std::string without;
      code = withoutFourth(without);
      if (s == 4) {
        run.clear();
      } else if ((s == 1 || s == 2) && code.size() > 4) {
        std::string v = FieldValue(src_, code, recordFor(s), false).value;
        if (s == 1 || !v.empty()) EscapeRtfInto(v, run);
      }
      FieldCode parsed;
      if (ParseFieldCode(code.substr(3), &parsed)) takeSortKeys(parsed.field, run);
      return;
    }
    case 'D':
      if (s == 1 || s == 2)
        run = DateValue(code.substr(4),
                        dateFormat_.empty() ? (req_.systemDateFormat.empty() ? SystemShortDateFormat() : req_.systemDateFormat)
                                            : dateFormat_,
                        dateFields());
      else if (s == 3 || s == 4) run.clear();
      return;
    case '$':
      if (s == 1 || s == 2)
        run = IdentifierValue(code.substr(4),
                              IdentifierFields{[this](int n) { return src_.field(n); },
                                               [this](int n) { return nearestFromPrevious(n, 256); }});
      else if (s == 3 || s == 4) run.clear();
      return;
    default: break;
  }

  // The plain forms. A code of the template is read once; one that "!" rewrote, each time.
  PlainCode fresh;
  const PlainCode& plain = afterBang ? (fresh = readPlainCode(std::string(code), c)) : plainCode();
  const bool advancing = plain.advances && !groupChange_;
  if (plain.headerLine >= 0) {
    EscapeRtfInto(header_[static_cast<size_t>(plain.headerLine)], run);
    return;
  }
  FieldResult& value = fieldResult_;
  value.value.clear();
  value.field = 0;
  value.marked = false;
  if (s == 1 || s == 2) {
    // The usual code's value is a view of the field table, not a copy.
    const std::string_view text =
        plain.readable ? FieldValueOf(src_, plain.field, recordFor(s), alignmentOn(), value) : kUnreadableCode;
    EscapeRtfInto(text, run);
    if (plain.groupField && !text.empty() && groupChanged(value.field, text)) {
      // This record starts the next pass: its value is cleared here like the rest of the pass,
      // and it is neither counted in the sums nor advanced past.
      groupChange_ = true;
      run.clear();
      value.marked = false;
    } else if (condition_.isOpen()) {
      condition_.test(value.field, text);
    }
  } else if (s == 3 || s == 4) {
    run.clear();
  }
  if (s != 4) {
    int n = plain.sumField;
    if (n) {
      if (sumsRead_) sums_[static_cast<size_t>(n)] += leadingNumber(run);
      takeSortKeys(n, run);
    }
  }
  if (value.marked) {
    if (writer_.position() != lastOpenBraceEnd_ && writer_.position() > 0) writer_.stepBack(writer_.position() - 1);
    write("\\uldb ");
  }
  if (advancing && s != 4 && !groupChange_) advance();
}

FormFiller::Step FormFiller::otherRun(const Token& t, std::string_view& written, std::vector<std::int64_t>*& watch,
                                      size_t& watchFrom) {
  const std::string& run = t.text;
  // 1. End of a condition block.
  if (t.has(kConditionEnd)) {
    condition_.reconsider();
    if (req_.templateKind != kFormTemplate) refuse(app::kMbExclamation, kReportAsSource);
    if (!condition_.isOpen()) fault(fault::kConditionNesting);
    if (sortState_ == 2) fault(fault::kConditionInSortBlock);
    if (condition_.state() == ConditionBlock::State::Undecided) {
      if (removalCount_ >= kMaxRemovalRanges) {
        app::MsgBox(app::kMbExclamation, msg::kFormTooManyRecords, req_.templatePath.c_str());
        fault(fault::kTooManyRemovals);
      }
      std::int64_t start = condition_.start();
      if (start < lastOpenWrite_ && (removalCount_ == 0 || start > lastRemovalStart_)) {
        ++removalCount_;
        lastRemovalStart_ = start;
        // Cut out at once while the block is still in the writer's buffer; a sorted report, and
        // every block after one that could not be cut, is cut by the removal pass.
        if (sortState_ != 0 || !removals_.empty() || !passesPossible_ || !writer_.cut(start, lastOpenWrite_))
          removals_.push_back({start, lastOpenWrite_});
      }
    }
    condition_.close();
  }
  // 2. Start of a condition block.
  if (t.has(kConditionStart)) {
    if (req_.templateKind != kFormTemplate) refuse(app::kMbExclamation, kReportAsSource);
    if (condition_.isOpen()) fault(fault::kConditionNesting);
    if (sortState_ == 2) fault(fault::kConditionInSortBlock);
    condition_.open(lastOpenWrite_);
    if (!condition_.readList(run)) fault(fault::kConditionList);
  }
  // 3. End of a sort block.
  if (t.has(kSortBlockEnd) && (status() != 4 || sortState_ == 2)) {
    if (sortState_ != 2) fault(fault::kSortBlockEndOutside);
    if (sortBlocks_.size() + 1 > kMaxSortBlocks) fault(fault::kTooManySortBlocks);
    for (size_t f = 0; f < sortFields_.size(); ++f)
      if (!(sortBitsSeen_ & (1u << f))) fault(fault::kSortFieldMissing);
    sortBlocks_.push_back({sortBlockStart_, sortBlockStart_});
    sortState_ = 3;
  }
  // 4. Start of a sort block.
  if (t.has(kSortBlockStart) && status() != 4) {
    if (sortState_ != 1 && sortState_ != 4) fault(fault::kSortBlockStartMisplaced);
    sortState_ = 2;
    sortBlockStart_ = lastOpenWrite_;
    sortBitsSeen_ = 0;
  }
  // 5. Date format.
  if (t.has(kDateFormat)) {
    std::string_view after = std::string_view(run).substr(static_cast<size_t>(t.codeAt[kDateFormat]) + 4);
    std::string_view candidate = after.substr(0, kMaxDateFormat + 1);
    size_t close = candidate.find(')');
    if (close == std::string_view::npos || close == 0 || close > kMaxDateFormat) fault(fault::kDateFormat);
    dateFormat_ = std::string(candidate.substr(0, close));
  }
  // 6. Sort fields.
  if (t.has(kSortReport) || t.has(kSortRecords)) {
    if (!sortFields_.empty() || sortState_ != 0) fault(fault::kSortFieldsRepeated);
    Code code = t.has(kSortReport) ? kSortReport : kSortRecords;
    std::vector<SortKeySpec> fields;
    if (!ParseSortFields(std::string_view(run).substr(static_cast<size_t>(t.codeAt[code]) + 4), &fields))
      fault(fault::kSortFieldList);
    sortFields_ = fields;
    if (code == kSortRecords) {
      src_.sortRecords(fields);
      src_.forgetCurrentRecord();
    } else {
      sortState_ = 1;
      sortKeys_.assign(fields.size(), {});
    }
  }
  // 7. Value test switch.
  if (t.has(kValueTestOn) && src_.fileDataKind() != 9 && !req_.luxatorMode) valueTest_ = true;
  if (t.has(kValueTestOff)) valueTest_ = false;
  // 8. Page-break region.
  if (t.has(kPageBreakStart)) {
    if (sortState_ == 2 || sortState_ == 3) fault(fault::kPageBreakInSortBlock);
    pageBreakRegion(t);
    return Step::NextToken;
  }
  // 9. Start of a repeat block.
  if (t.has(kBlockStart) || t.has(kBlockStartEmpty)) {
    if (sortState_ == 2 || sortState_ == 3) fault(fault::kBlockStartInSortBlock);
    if (lastOpenTpl_ == 0) fault(fault::kBlockStartPosition);
    ++blockStarts_;
    if (status() == 4) {
      skipRepeatBlock();
      return Step::NextToken;
    }
    Code code = t.has(kBlockStart) ? kBlockStart : kBlockStartEmpty;
    rewritten_.assign(t.text);
    rewritten_[static_cast<size_t>(t.codeAt[code]) + 2] = 'B';  // "##b" is written as "##B"
    written = rewritten_;
    blockStartTpl_ = lastOpenTpl_;
    counterAtBlockStart_ = counter_;
    // A block entered afresh has no pass before it; a second "##B" within a pass is no fresh entry.
    if (!returning_ && repeatState_ != 1) counterAtLastReturn_ = std::numeric_limits<int>::min();
    returning_ = false;
    repeatState_ = 1;
  }
  // 10. End of a repeat block.
  if (t.has(kBlockEnd) && repeatState_ == 1) {
    if (sortState_ == 2 || sortState_ == 3) fault(fault::kBlockEndInSortBlock);
    repeatState_ = 2;
    if (status() != 4) {
      // Counter codes between the block's brace and "##B" could set the counter back before every
      // pass; a pass that gets no further than the one before would then repeat for ever.
      if (counter_ <= counterAtBlockStart_ || counter_ <= counterAtLastReturn_) fault(fault::kNoAdvanceInBlock);
      counterAtLastReturn_ = counter_;
      returning_ = true;
      scanner_.seek(blockStartTpl_);
      writer_.stepBack(lastOpenWrite_);
      groupChange_ = false;
      groupTable_.clear();
      return Step::NextToken;
    }
  }
  // 11. Kind markers.
  for (int row = kFirstKindMarker; row < kCodeCount && (t.codeBits >> row); ++row)
    if (t.has(static_cast<Code>(row))) kindBits_ |= 1u << kindOfMarkerRow(row);
  // 12. Update count.
  if (t.has(kUpdateCount) && counter_ == 0) {
    size_t at = static_cast<size_t>(t.codeAt[kUpdateCount]) + 4;
    if (at + 4 < run.size() && run[at + 4] == ')') {
      std::string digits = run.substr(at, 4);
      size_t i = 0;
      while (i < digits.size() && digits[i] == ' ') ++i;
      long n = 0;
      bool any = false;
      while (i < digits.size() && isDigit(digits[i])) n = n * 10 + (digits[i++] - '0'), any = true;
      if (!any || n + src_.recordCount() > kMaxUpdateTotal)
        refuse(app::kMbExclamation, format(msg::kFormTooManyRecords, req_.templatePath));
      updateCount_ = static_cast<int>(n);
      counter_ = -updateCount_;
      saveMark_.counter = -updateCount_;
      saveMark_.set = true;
      updateInForce_ = true;
      updatePositions_.assign(4, -1);
      watch = &updatePositions_;
      watchFrom = at;
    }
  }
  return Step::Write;
}

void FormFiller::counterCodes(const Token& t) {
  if (t.has(kNextRecord) && status() != 4 && !groupChange_) advance();
  if (t.has(kSaveCounter)) saveMark_ = {counter_, groupChange_, true};
  if (t.has(kRestoreCounter)) {
    counter_ = saveMark_.counter;
    groupChange_ = saveMark_.groupChange;
    markMatchedUsed();
  }
  if (t.has(kStepBack) && !stepMark_.set && counter_ > 0) {
    stepMark_ = {counter_, groupChange_, true};
    --counter_;
    markMatchedUsed();
  }
  if (t.has(kStepForward) && stepMark_.set) {
    counter_ = stepMark_.counter;
    groupChange_ = stepMark_.groupChange;
    stepMark_.set = false;
    markMatchedUsed();
  }
}

void FormFiller::pageBreakRegion(const Token& t) {
  writer_.stepBack(lastOpenWrite_);  // the group that holds "##P" is dropped
  bool sawEnd = t.has(kPageBreakEnd);
  for (;;) {
    const Token& u = scanner_.next();
    if (u.kind == TokenKind::End || u.kind == TokenKind::Mixed) fault(fault::kNoBlockEndAfterPageBreak);
    if (u.kind == TokenKind::Text) {
      if (sawEnd || !u.has(kPageBreakEnd)) fault(fault::kNoPageBreakEnd);
      sawEnd = true;
    } else if (u.kind == TokenKind::GroupClose && sawEnd) {
      break;
    }
  }
  if (status() == 4 || blockStarts_ == 0) write("{\\v ##P##S}");
  else write("{\\v ##P}\\page {\\v ##S}");
  lastOpenTpl_ = 0;
}

void FormFiller::skipRepeatBlock() {
  writer_.stepBack(lastOpenWrite_);
  std::int64_t lastOpen = -1;
  for (;;) {
    const Token& u = scanner_.next();
    if (u.kind == TokenKind::End || u.kind == TokenKind::Mixed) fault(fault::kNoBlockEnd);
    if (u.kind == TokenKind::GroupOpen) lastOpen = u.start;
    if (u.kind == TokenKind::Text && u.has(kBlockEnd)) {
      // Read again from the group that holds "##C" (or from the run itself when it stands in no
      // group of its own), so that it is processed as usual.
      scanner_.seek(lastOpen >= 0 ? lastOpen : u.start);
      return;
    }
  }
}

void FormFiller::endOfTemplate() {
  if (sortState_ >= 1 && sortState_ <= 3) fault(fault::kSortBlockNotClosed);
  if (repeatState_ == 1) {
    app::MsgBox(app::kMbExclamation, msg::kInvalidDataFile, req_.templatePath.c_str(),
                static_cast<long>(fault::kOpenRepeatBlock));
    throw Stop{};
  }
  int unused = src_.recordCount() - usedCount_;
  if (counter_ < unused) app::MsgBox(app::kMbError, msg::kFormTooSmall, req_.templatePath.c_str(), unused - counter_);
  if (updateInForce_) {
    // The count has four places; more devices than that cannot be told by it.
    int total = std::min(counter_ + updateCount_, 9999);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", std::max(total, 0));
    for (size_t i = 0; i < 4; ++i)
      if (updatePositions_[i] >= 0 && !writer_.overwriteAt(updatePositions_[i], std::string_view(digits + i, 1)))
        cannotWrite();
  }
  for (const Deferred& d : deferred_) {
    std::string text = EvaluateFormula(d.code, d.width, [this](int n) {
      return FieldOperand{FieldOperand::Number, sums_[static_cast<size_t>(n)]};
    });
    for (size_t i = 0; i < d.width && i < text.size(); ++i)
      if (d.positions[i] >= 0 && !writer_.overwriteAt(d.positions[i], std::string_view(text).substr(i, 1)))
        cannotWrite();
  }
}

bool FormFiller::finish(bool ok) {
  src_.forgetEditedRecords();
  template_.close();
  if (!writer_.close() && ok) {
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, req_.reportPath.c_str());
    ok = false;
  }
  if (!ok) {
    working_->discard();
    return false;
  }
  // The copy passes: reorder the sort blocks, then cut out the condition blocks that failed. Each
  // result takes the place of the working file.
  if (sortState_ != 0 || !removals_.empty()) {
    const std::string scratch = ScratchPathFor(req_.reportPath);
    bool passesOk = !scratch.empty();
    auto pass = [&](auto run) {
      auto output = std::make_unique<platform::ReplacementFile>();
      if (!output->createNamed(scratch, req_.reportPath) || !run(*output)) return false;
      working_ = std::move(output);  // the earlier working file goes
      return true;
    };
    // The passes see the file, without the bytes the writer cut out.
    auto inFile = [this](std::vector<ByteRange> ranges) {
      for (auto& r : ranges) r = {writer_.physical(r.start), writer_.physical(r.end)};
      return ranges;
    };
    std::vector<ByteRange> removals = inFile(removals_);
    const std::vector<ByteRange> sortBlocks = inFile(sortBlocks_);
    if (passesOk && sortState_ != 0 && !sortBlocks.empty()) {
      std::vector<size_t> order = SortBlockOrder(sortFields_, sortKeys_, sortBlocks.size());
      passesOk = pass([&](platform::ReplacementFile& out) { return SortPass(working_->path(), out, sortBlocks, order); });
      if (passesOk) removals = MapRangesThroughSort(removals, sortBlocks, order);
    }
    if (passesOk && !removals.empty())
      passesOk = pass([&](platform::ReplacementFile& out) { return RemovalPass(working_->path(), out, removals); });
    if (!passesOk) app::MsgBox(app::kMbError, "%s", msg::kCannotSort);
  }
  // A report is a scratch result until it is in place: no fsync, as before. When it cannot be
  // moved into place, the filled report stays under its working name: it is the only copy.
  std::string keptAt;
  if (!working_->commitKeeping(false, &keptAt)) {
    app::MsgBox(app::kMbExclamation, msg::kCannotWrite, req_.reportPath.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool FillReport(RecordSource& source, const FillRequest& request) {
  FormFiller filler(source, request);
  return filler.run();
}

}  // namespace report
