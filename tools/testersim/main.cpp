// testersim: plays a KALORIN 204 or KALORIN C on a pseudo-terminal, so that the program can be
// tried and tested without a tester. Prints the device path of the line on the first line of its
// output and serves until interrupted. Map the device to a port in TARNOVW.INI:
//   [PORTS]
//   COM1=/dev/pts/4
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "tools/testersim/export_writer.h"
#include "tools/testersim/framed_memory.h"
#include "tools/testersim/framed_tester.h"
#include "tools/testersim/image_encoder.h"
#include "tools/testersim/master_data_receiver.h"
#include "tools/testersim/online_simulator.h"
#include "tools/testersim/simulator.h"

namespace {

// The flag every serving loop polls; only the signal handler sets it.
std::atomic<bool> g_stop{false};
void onSignal(int) { g_stop = true; }

void usage() {
  std::cerr << "usage: testersim [options] DESCRIPTION\n"
               "       testersim --online KIND [options]\n"
               "       testersim --tester doranex|qsm|nanovex --memory DATAFILE [options]\n"
               "  --tester KIND    a tester read by the driver library: doranex (DORANEX/MIRALEX, a\n"
               "                   LUXATOR 5 for an LX5 memory), qsm (KALORIN QSM), nanovex\n"
               "  --memory FILE    its memory holds the records of this data file\n"
               "  --garbled-record N  that record arrives intact but is no record\n"
               "  --online KIND    an on-line tester instead: rzth, rzt, rzt-lower, rzt-plain (plug-in\n"
               "                   testers playing a full test), lx5 (radio), lx5-plain\n"
               "                   (radio without address), lx5-ir, nanovex\n"
               "  --serial N       serial number of the plug-in tester (1234)\n"
               "  --address AA     address of the radio tester (07)\n"
               "  --foreign-address AA  a second radio tester nearby, each step after ours\n"
               "  --fail           values beyond the limits\n"
               "  --foreign-serial every other record from a second plug-in tester\n"
               "  --stray          stray bytes before every record\n"
               "  --silence-after N  stop sending after N records\n"
               "  --interval MS    pause between records (300)\n"
               "  --repeats N      records per measurement step (12)\n"
               "  --pace           bytes take their wire time at the line's baud rate\n"
               "  --no-rate-check  accept bytes at any baud rate\n"
               "  --silent         never answer\n"
               "  --drop-byte N    leave out memory byte N (1-based)\n"
               "  --wrong-sum      do not confirm the sum of the transfer\n"
               "  --break-off N    stop the memory transfer after N bytes\n"
               "  --garbage        line noise before every answer\n"
               "  --empty          nothing stored\n"
               "  --id TEXT        identify as another tester\n"
               "  --link PATH      also make PATH a symbolic link to the device\n"
               "  --verbose        tell on standard error what happens\n"
               "  --write-image F  write the memory image the tester would send into F and end\n"
               "  --qxn            a QXN tester taking master data instead (no description)\n"
               "  --received FILE  write the master data taken into FILE (a data file)\n"
               "       testersim --write-export FORM DATAFILE OUT\n"
               "                   write an example export of the records of DATAFILE into OUT; FORM is\n"
               "                   kalorin-m, orbelon, doranex4-xml, doranex4-etc or doranex4-dora\n";
}

// The whole argument must be a positive base-10 number: "", "12x", "0" and "-3" all end the
// program with status 2.
long number(const char* s) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v <= 0) {
    std::cerr << "testersim: not a positive number: " << s << "\n";
    std::exit(2);
  }
  return v;
}

// Prints the device path (and links it where asked), plays until SIGINT or SIGTERM, cleans up.
template <typename Sim>
int serve(Sim& sim, const std::string& linkPath) {
  if (!linkPath.empty()) {
    ::unlink(linkPath.c_str());
    if (::symlink(sim.devicePath().c_str(), linkPath.c_str()) != 0) {
      std::cerr << "testersim: cannot link " << linkPath << ": " << std::strerror(errno) << "\n";
      return 1;
    }
  }
  // The path is the first output line, flushed at once so a script waiting for it can open the
  // device while serving goes on.
  std::cout << sim.devicePath() << std::endl;
  // Zero-initialised: no flags and an empty signal mask; both signals only set g_stop.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sim.run(g_stop);
  // run returns once g_stop is set, and the link made above is then removed.
  if (!linkPath.empty()) ::unlink(linkPath.c_str());
  return 0;
}

// testersim --write-export FORM DATAFILE OUT
int writeExport(int argc, char** argv) {
  // Exactly FORM, DATAFILE and OUT must follow; an unknown form name also prints usage and returns
  // 2.
  auto form = argc == 5 ? testersim::exportFormByName(argv[2]) : std::nullopt;
  if (!form) {
    usage();
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream is false here only when the data file could not be opened.
  std::string error = in ? "" : "cannot read";
  auto out = error.empty() ? testersim::makeExport(*form, bytes, &error) : std::nullopt;
  // Without an export the stream is opened on an empty name, which fails, so no output file is
  // created for a failed conversion.
  std::ofstream file(out ? argv[4] : "", std::ios::binary);
  if (!out || !file.write(out->data(), static_cast<std::streamsize>(out->size()))) {
    // The message names OUT on a write failure and DATAFILE with its reason otherwise.
    std::cerr << "testersim: " << (out ? std::string(argv[4]) + ": cannot write" : std::string(argv[3]) + ": " + error)
              << "\n";
    return 1;
  }
  return 0;
}

// An unreadable file gives an empty text, which is no framed description, so main goes on to
// loadDescription and reports the error there.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool isFramedFile(const std::string& path) { return testersim::isFramedDescription(fileText(path)); }

// A tester of the driver library's framed families, from a description or from --tester/--memory.
int serveFramed(const std::string& kind, const std::string& memoryFile, const std::string& descriptionPath,
                const testersim::SimOptions& opt, const std::string& linkPath) {
  std::string error, text;
  std::string baseDir = "./";
  // A description path given wins over --tester and --memory.
  if (!descriptionPath.empty()) {
    text = fileText(descriptionPath);
    size_t slash = descriptionPath.rfind('/');
    // A relative memory path is resolved against this folder; with no slash in the description
    // path, that is the working directory.
    if (slash != std::string::npos) baseDir = descriptionPath.substr(0, slash + 1);
  } else {
    // The options become the same statements, so both ways go through parseFramedDescription; the
    // quotes are removed again when parsed.
    text = "tester " + kind + "\n";
    if (!memoryFile.empty()) text += "memory \"" + memoryFile + "\"\n";
  }
  auto memory = testersim::parseFramedDescription(text, baseDir, &error);
  if (!memory) {
    std::cerr << "testersim: " << (descriptionPath.empty() ? kind : descriptionPath) << ": " << error << "\n";
    return 1;
  }
  testersim::FramedTester sim(*memory, opt);
  if (!sim.start(&error)) {
    std::cerr << "testersim: " << error << "\n";
    return 1;
  }
  return serve(sim, linkPath);
}

}  // namespace

int main(int argc, char** argv) {
  // --write-export is recognised only as the first argument, and the arguments after it are not
  // parsed as options.
  if (argc >= 2 && std::string(argv[1]) == "--write-export") return writeExport(argc, argv);
  testersim::SimOptions opt;
  testersim::OnlineOptions online;
  std::string onlineKind, framedKind, memoryFile;
  int intervalMs = 300;
  std::string descriptionPath, linkPath, imagePath;
  bool qxn = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and steps past it, so it is never read as the
    // description; a missing value ends with status 2.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "testersim: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--online") onlineKind = value();
    else if (a == "--tester") framedKind = value();
    else if (a == "--memory") memoryFile = value();
    else if (a == "--garbled-record") opt.garbledRecord = number(value());
    else if (a == "--serial") online.serial = static_cast<int>(number(value()));
    else if (a == "--address") online.address = value();
    else if (a == "--foreign-address") online.foreignAddress = value();
    else if (a == "--fail") online.fail = true;
    else if (a == "--foreign-serial") online.foreignSerial = true;
    else if (a == "--stray") online.stray = true;
    else if (a == "--silence-after") online.silenceAfter = number(value());
    else if (a == "--interval") intervalMs = static_cast<int>(number(value()));
    else if (a == "--repeats") online.repeats = static_cast<int>(number(value()));
    else if (a == "--pace") opt.pace = true;
    else if (a == "--no-rate-check") opt.checkRate = false;
    else if (a == "--silent") opt.silent = true;
    else if (a == "--drop-byte") opt.dropByte = number(value());
    else if (a == "--wrong-sum") opt.wrongSum = true;
    else if (a == "--break-off") opt.breakOffAfter = number(value());
    else if (a == "--garbage") opt.garbage = true;
    else if (a == "--empty") opt.emptyMemory = true;
    else if (a == "--id") opt.foreignId = value();
    else if (a == "--link") linkPath = value();
    else if (a == "--verbose") opt.trace = &std::cerr;
    else if (a == "--write-image") imagePath = value();
    else if (a == "--qxn") qxn = true;
    else if (a == "--received") opt.receivedFile = value();
    else if (a == "-h" || a == "--help") {
      usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "testersim: unknown option " << a << "\n";
      usage();
      return 2;
    } else if (descriptionPath.empty()) {
      descriptionPath = a;
    } else {
      usage();
      return 2;
    }
  }
  // Modes are tried in this order: --online, --qxn, the framed families, then a KALORIN 204 or C
  // description; an earlier mode ignores the description.
  if (!onlineKind.empty()) {
    auto kind = testersim::onlineKindByName(onlineKind);
    if (!kind) {
      std::cerr << "testersim: unknown on-line tester " << onlineKind << "\n";
      return 2;
    }
    online.kind = *kind;
    // Of the general options only these two reach the on-line tester, together with the trace
    // stream.
    online.wrongSum = opt.wrongSum;
    online.checkRate = opt.checkRate;
    testersim::OnlineSimulator sim(online, intervalMs, opt.trace);
    std::string error;
    if (!sim.start(&error)) {
      std::cerr << "testersim: " << error << "\n";
      return 1;
    }
    return serve(sim, linkPath);
  }
  if (qxn) {
    testersim::QxnOptions q;
    // The QXN tester takes only these options; --id replaces its identification only when given.
    q.silent = opt.silent;
    q.garbage = opt.garbage;
    q.receivedFile = opt.receivedFile;
    q.trace = opt.trace;
    if (!opt.foreignId.empty()) q.id = opt.foreignId;
    testersim::QxnSimulator sim(q);
    std::string error;
    if (!sim.start(&error)) {
      std::cerr << "testersim: " << error << "\n";
      return 1;
    }
    return serve(sim, linkPath);
  }
  // Either --tester or a description whose first tester statement names a framed family;
  // isFramedFile is consulted only without --tester.
  if (!framedKind.empty() || (!descriptionPath.empty() && isFramedFile(descriptionPath)))
    return serveFramed(framedKind, memoryFile, descriptionPath, opt, linkPath);
  // No mode was chosen and no description was given.
  if (descriptionPath.empty()) {
    usage();
    return 2;
  }
  std::string error;
  auto desc = testersim::loadDescription(descriptionPath, &error);
  if (!desc) {
    std::cerr << "testersim: " << descriptionPath << ": " << error << "\n";
    return 1;
  }
  // --write-image writes the image and ends without serving; --empty changes only the 204 image.
  if (!imagePath.empty()) {
    std::string image;
    if (desc->model == testersim::Model::Kalorin204) {
      auto i = testersim::encode204Image(*desc, opt.emptyMemory, &error);
      if (i) image = *i;
    } else if (auto i = testersim::encodeModelCImage(*desc, &error)) {
      image = i->transfer;
    }
    std::ofstream out(imagePath, std::ios::binary);
    // Failure is judged by the error text, which both encoders set whenever they return nullopt.
    if (!error.empty() || !out.write(image.data(), static_cast<std::streamsize>(image.size()))) {
      std::cerr << "testersim: " << (error.empty() ? "cannot write " + imagePath : error) << "\n";
      return 1;
    }
    return 0;
  }
  // Otherwise the description's tester is served with the collected options.
  testersim::Simulator sim(*desc, opt);
  if (!sim.start(&error)) {
    std::cerr << "testersim: " << error << "\n";
    return 1;
  }
  return serve(sim, linkPath);
}
