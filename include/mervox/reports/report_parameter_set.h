// ReportParameterSet (mervox170100.ReportParameterSet): the parameter values of
// one page instance, a keyed collection of ReportParameter under the decimal
// text of each ParameterDefinitionRef. A load lays the saved values over the
// defaults of the report's parameter definitions; a save writes every
// parameter and its page-instance cross-reference through stored procedures.
// While it loads or adds, the set holds its connection in the thread's
// PageContext.ParameterSetConnection and empties that slot again on every
// exit. One thread uses a set at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "mervox/collections.h"
#include "mervox/object.h"
#include "mervox/reports/report_parameter.h"
#include "mervox/variant.h"

namespace mervox {

namespace db {
class Connection;
}  // namespace db

class ReportPageInstance;

class ReportParameterSet : public Object {
 public:
  // Empty, with user context "" and page-instance reference 0.
  ReportParameterSet() = default;
  std::string_view ClassName() const override { return "ReportParameterSet"; }

  // An enumerator of the parameters in position order.
  std::shared_ptr<Enumerator> NewEnum() const { return parameters_.NewEnum(); }
  // The number of parameters (6 beyond 32767).
  int16_t ParameterCount() const;

  // Replaces the whole content: one parameter per definition of theReportRef
  // with its default value, then each row saved for theReportPageInstanceRef,
  // which replaces the parameter of its definition and moves it to the end.
  // Keeps theUserContext and theReportPageInstanceRef for the save. Database
  // errors, a definition row that is missing (3021) and Null columns (94) raise;
  // what was added until then stays.
  void LoadReportParameters(int16_t theReportPageInstanceRef, int16_t theReportRef,
                            const std::string& theUserContext);
  // privAddParameter on a connection of its own (the set connection).
  void AddParameter(int16_t theParameterDefRef, bool theParameterUserDefined,
                    const std::string& theParameterName, const Variant& theParameterValue,
                    const std::string& theParameterPrompt, int32_t theParameterDataType,
                    int16_t theParameterRef = 0, bool theParameterPublic = false);
  // Reads the definition row of theParameterDefRef on the set connection, then
  // replaces any parameter of that key by a new one at the end. A missing
  // definition raises 3021 and leaves the set as it was; outside a load or an
  // add (no set connection) it raises 3709.
  void privAddParameter(int16_t theParameterDefRef, bool theParameterUserDefined,
                        const std::string& theParameterName, const Variant& theParameterValue,
                        const std::string& theParameterPrompt, int32_t theParameterDataType,
                        int16_t theParameterRef = 0, bool theParameterPublic = false);
  // Empties the set; keeps the user context and the page-instance reference.
  void ClearReportParameters() { parameters_ = Collection(); }
  // The parameter held at that position (a number) or under that key (a text):
  // 9 or 5 when there is none. The object itself, not a copy.
  std::shared_ptr<ReportParameter> Item(const Variant& vIndex) const;
  // Inserts every parameter without a row (ParameterRef 0, which then takes the
  // new key) and updates the others, each followed by its cross-reference under
  // the set's page-instance reference: one unit of work, so a failure writes
  // nothing and gives the parameters their keys of before. A parameter without
  // a row whose definition has meanwhile got a saved row under the page
  // instance (another session saved it since this set was loaded) takes that
  // row's key and updates it, so no row is left that nothing refers to. Texts go as
  // quote(undo(text)), so loading and saving again never grows the quotes; a
  // text over 255 characters once its quotes are doubled raises 5 naming it.
  void SaveReportParameters();

  // What LoadReportParameters kept (no property of the interface shows them).
  int16_t PageInstanceRef() const { return page_instance_ref_; }
  const std::string& UserContext() const { return user_context_; }

 private:
  friend class ReportPageInstance;  // hands a new page instance's key to its set

  // Any failed lookup (missing key, position out of range, wrong type) is false.
  bool CheckParameterExists(const Variant& key) const { return parameters_.Contains(key); }
  // The page instance's saved rows now: definition reference -> parameter reference.
  std::map<int16_t, int16_t> SavedRows(db::Connection& connection) const;

  Collection parameters_;
  std::string user_context_;
  int16_t page_instance_ref_ = 0;
};

}  // namespace mervox
