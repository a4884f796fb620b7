// The address form round trip of scripts/main-job.sh, in process, for the
// benchmarks that time it on a connection string of their choice: build the
// form of a demo person, commit the registration, post it back with a changed
// address, check it and save it. Round trips alternate between two addresses,
// so every save changes the stored row.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mervox/address.h"
#include "mervox/collections.h"
#include "mervox/db/connection.h"
#include "mervox/form_validator.h"
#include "mervox/general.h"
#include "mervox/web/scripting_context.h"

namespace bench {

constexpr int32_t kSecurita = 4711;
constexpr char kValidate[] = "Add1,Address:|Town,Town|Postcode,PostCode|";

struct AddressState {
  const char* add1;
  const char* postcode;
  const char* comments;
};
constexpr std::array<AddressState, 2> kStates = {{
    {"10 O'Connell Street", "CT1 2AB", ""},
    {"14 St Peter's Lane", "CT1 2BQ", "Blue door, side entrance"},
}};

// A fresh demo database in a folder of its own under parent, removed at exit.
class DemoDatabase {
 public:
  explicit DemoDatabase(const std::string& parent) {
    std::string pattern = parent + "/mervox-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + parent);
    dir_ = pattern;
    path_ = dir_ + "/demo.db";
    mervox::db::CreateEmbeddedDatabase(path_);
  }
  ~DemoDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;
  const std::string& path() const { return path_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_, path_;
};

// Where the databases live: on disk, and on a memory-backed file system.
struct Place {
  const char* name;
  std::string dir;
};
inline std::vector<Place> Places() {
  std::vector<Place> places = {{"disk", std::filesystem::temp_directory_path().string()}};
  if (std::filesystem::is_directory("/dev/shm")) places.push_back({"shm", "/dev/shm"});
  return places;
}

// The site's settings that the address form reads.
inline std::shared_ptr<mervox::MemoryAppDictionary> Settings() {
  auto settings = std::make_shared<mervox::MemoryAppDictionary>();
  settings->Set("globalShowLabel", "False");
  settings->Set("globalDisplayAsReadOnly", "0");
  settings->Set("globalEnablePaf", "True");
  settings->Set("globalLocationUpdate_3", "1");
  settings->Set("globalNewUpdate", "3");
  return settings;
}

// Marks where the steps of a round trip begin, for a recording of its
// statements: a writer (one transaction) or reads.
using PhaseMark = std::function<void(bool writer)>;

// One round trip from the address in `from` to the one in `to` on the
// database of cs. False when a step did not give what the page expects. mark,
// when given, is called before each step.
inline bool AddressRoundTrip(const std::string& cs,
                             const std::shared_ptr<mervox::AppDictionary>& settings,
                             const AddressState& from, const AddressState& to,
                             const PhaseMark& mark = {}) {
  using namespace mervox;
  auto step = [&](bool writer) {
    if (mark) mark(writer);
  };
  step(false);
  // GET: the form.
  auto validator = std::make_shared<FormValidator>();
  validator->Connection(Variant(cs));
  validator->Securita(Variant(kSecurita));
  address form_address;
  form_address.Connection(cs);
  form_address.appDictWebConfig(settings);
  form_address.TextID(0);
  BuildAddressArgs args;
  args.detailsbitwise = 3836;
  args.mandatorybitwise = 576;
  args.sfDisplayName = "";
  args.sfAdd1 = from.add1;
  args.sfAdd2 = "";
  args.sfTown = "Canterbury";
  args.sfCounty = "Kent";
  args.sfPostcode = from.postcode;
  args.sfCountry = "United Kingdom";
  args.sfDefaultAddrssType = 3;
  args.sfAddressTypeList = "3,4,5";
  args.sfEntityType = "INDIVIDUAL";
  args.sfSysRef = 12;
  args.sfLocRef = 77;
  args.sfPafPrefix = "frmAddress";
  args.sfComments = from.comments;
  args.oFormValidatorPassed = Variant(validator);
  std::string page = CStr(form_address.BuildAddress(args)) + validator->FormGuid();
  step(true);
  validator->Commit();
  step(false);
  benchmark::DoNotOptimize(page);

  // POST: the changed address comes back.
  auto request = std::make_shared<web::Request>();
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, std::string>>{{"FormGuid", validator->sFormGuid},
                                                        {"DisplayName", ""},
                                                        {"Differentiator", ""},
                                                        {"Add1", to.add1},
                                                        {"Add2", ""},
                                                        {"Add3", ""},
                                                        {"Town", "Canterbury"},
                                                        {"County", "Kent"},
                                                        {"Postcode", to.postcode},
                                                        {"Cref", "44"},
                                                        {"LocType", "3"},
                                                        {"main_loc", "Y"},
                                                        {"Comm", to.comments},
                                                        {"EntityType", "INDIVIDUAL"},
                                                        {"SysRef", "12"},
                                                        {"LocRef", "77"},
                                                        {"AddValidate", kValidate}}) {
    request->AddFormField(name, value);
  }
  auto context = std::make_shared<web::ScriptingContext>(request);
  FormValidator check;
  check.OnStartPage(context);
  check.Connection(Variant(cs));
  check.Securita(Variant(kSecurita));
  if (!check.IsValid()) return false;

  address save_address;
  save_address.OnStartPage(context);
  save_address.Connection(cs);
  save_address.appDictWebConfig(settings);
  SaveForm form{.EntityType = "INDIVIDUAL",
                .SysRef = 12,
                .EntLocRef = 77,
                .DisplayName = request->FormItem("DisplayName"),
                .Address1 = to.add1,
                .Town = "Canterbury",
                .County = "Kent",
                .Postcode = to.postcode,
                .CRef = 44,
                .Main = "Y",
                .Type = 3,
                .Validator = kValidate,
                .Comments = to.comments};
  step(true);
  return save_address.AmmendLocation(form) == 77;
}

}  // namespace bench
