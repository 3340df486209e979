// The library's error codes. The program shows them through DEVERRMESSAGEFUN, which knows a
// German text for each; the program itself relies on a few of them: 17 (the log already is a
// data file), 14 modulo 100 (the hand-held tester's memory holds nothing), and 6 to 9, after which
// it does not offer to open a log file (the port, the person or the disk failed, not the data).
#pragma once

namespace drv {

enum ErrorCode : int {
  kOk = 0,
  // Reading a tester (1..39).
  kErrNoAnswer = 1,          // the tester does not answer
  kErrTransmission = 2,      // checksum or framing fault on the line
  kErrUnknownDevice = 3,     // something answers, but not a tester this library reads
  kErrLineBrokenOff = 4,     // the transfer stopped in the middle
  kErrLogNotWritable = 5,    // the log file cannot be written
  kErrPortUnusable = 6,      // the port cannot be opened
  kErrCancelled = 7,         // the person cancelled
  kErrFileNotCreated = 8,    // an output file cannot be made
  kErrFileNotWritten = 9,    // an output file cannot be written or renamed
  kErrLogNotReadable = 10,   // the log or source file cannot be read
  kErrLogGarbled = 11,       // the log is not a log of this library, or damaged
  kErrUnexpectedKind = 12,   // a record of a kind the target file cannot hold
  kErrTooLarge = 13,         // more records or bytes than a data file may hold
  kErrNothingStored = 14,    // the tester's memory holds nothing
  kErrTargetNotWritable = 15,
  kLogIsDataFile = 17,       // not an error: the log already is a data file
  // Converting export files (40..59).
  kErrExportFirst = 40,
  kErrExportNotXml = 40,          // the export is not an XML file
  kErrExportTruncated = 41,       // the export breaks off (an element or construct is not closed)
  kErrExportWrongRoot = 42,       // an XML file, but not this tester's export
  kErrExportTooLarge = 43,        // more bytes than kMaxExportBytes
  kErrExportDoctype = 44,         // a document type declaration (entities) is never read
  kErrExportTooDeep = 45,         // nested deeper than kMaxXmlDepth, or too many elements
  kErrExportBadField = 46,        // a field without a valid number (detail: the record)
  kErrExportNoRecords = 47,       // the export holds no measurement
  kErrExportBadVersion = 48,      // a version the data files do not know
  kErrExportUnknownForm = 49,     // a DORANEX4 file that is neither XML nor ETC nor DORA
  kErrExportWrongStandard = 50,   // a test after a standard the tester does not know (detail: the record)
  kErrExportTooManyRecords = 51,  // more records than a data file may hold
  kErrExportDamaged = 52,         // an ETC or DORA file whose structure is damaged (detail: line or record)
  kErrExportLast = 59,
  // Sending master data (60..79).
  kErrMasterDataFirst = 60,
  kErrMdNoAnswer = 60,       // the tester does not answer a master-data frame
  kErrMdRefused = 61,        // the tester refused a record ("N0")
  kErrMdLineErrors = 62,     // a frame was damaged on the line three times running
  kErrMdPortUnusable = 63,   // the port for the master data cannot be opened
  kErrMdWrongDevice = 64,    // something answers there, but no tester that takes master data
  kErrMdBadCall = 65,        // missing record fields or buffer, or a mode the library does not know
  kErrMdNotStarted = 66,     // a record or the end without a transfer under way
  kErrMasterDataLast = 79,
};

}  // namespace drv
