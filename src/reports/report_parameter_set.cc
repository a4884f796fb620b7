// ReportParameterSet: load, add, save, and the set connection of the page context.
#include "mervox/reports/report_parameter_set.h"

#include <map>

#include "mervox/page_context.h"
#include "reports/procedure_call.h"
#include "reports/writer_unit.h"

namespace mervox {
namespace {

using reports::ProcedureCommand;
using reports::ReadFlag;
using reports::ReadLong;
using reports::ReadReference;
using reports::ReadText;

// Puts a new open connection into PageContext.ParameterSetConnection and closes
// and empties the slot again when it ends, however the load or add ends.
class SetConnectionScope {
 public:
  SetConnectionScope() {
    // The slot is emptied before the new connection is opened. If opening throws, the destructor
    // does not run, and the slot is then empty instead of still holding an earlier connection.
    CurrentPageContext().ParameterSetConnection.reset();
    CurrentPageContext().ParameterSetConnection =
        std::make_shared<db::Connection>(OpenContextConnection());
  }
  ~SetConnectionScope() {
    std::shared_ptr<db::Connection> connection;
    // The swap empties the slot before Close runs, so nobody can pick up a connection that is
    // being closed. The check covers a slot that was already empty.
    connection.swap(CurrentPageContext().ParameterSetConnection);
    if (connection) connection->Close();
  }
  // A copy would close the shared connection at its own end, while the first scope was still in
  // use.
  SetConnectionScope(const SetConnectionScope&) = delete;
  SetConnectionScope& operator=(const SetConnectionScope&) = delete;
};

}  // namespace

int16_t ReportParameterSet::ParameterCount() const { return CInt(Variant(parameters_.Count())); }

// A number is taken as a position starting at 1, a text as a key, which is the definition's
// reference in decimal.
std::shared_ptr<ReportParameter> ReportParameterSet::Item(const Variant& vIndex) const {
  return parameters_.ItemAs<ReportParameter>(vIndex);
}

// Builds the set in two passes, so that each definition of the report has a parameter even if this
// page instance never saved one. Both passes go through privAddParameter, which takes its
// connection from the page context and not from an argument.
void ReportParameterSet::LoadReportParameters(int16_t theReportPageInstanceRef,
                                              int16_t theReportRef,
                                              const std::string& theUserContext) {
  // Must stay alive to the end of the method: it owns the connection that the reference below
  // points to and that privAddParameter uses for each row.
  SetConnectionScope scope;
  db::Connection& connection = *CurrentPageContext().ParameterSetConnection;
  ClearReportParameters();
  // Set before the loops because privAddParameter copies it into each parameter it creates.
  user_context_ = theUserContext;
  page_instance_ref_ = theReportPageInstanceRef;

  // Every definition of the report with its default value ...
  db::Recordset defaults = ProcedureCommand("usp_getReportDefRefsFromReportRef")
                               .Integer("ReportRef", theReportRef)
                               .Run(connection)
                               .rows;
  while (!defaults.Eof()) {
    // The parameter reference 0 marks a parameter without a saved row; SaveReportParameters later
    // looks for such a row or inserts one.
    privAddParameter(ReadReference(defaults, "ReportParameterDefinition_REF"), false,
                     ReadText(defaults, "ParameterName"), defaults.Field("ParameterDefaultValue"),
                     ReadText(defaults, "ParameterPrompt"),
                     ReadLong(defaults, "ParameterValueType"), 0, false);
    defaults.MoveNext();
  }
  // ... then the saved rows, each replacing its definition's parameter at the end.
  db::Recordset saved = ProcedureCommand("usp_getReportParameterPropsFromPageInstanceRef")
                            .Integer("PageInstanceRef", page_instance_ref_)
                            .Run(connection)
                            .rows;
  while (!saved.Eof()) {
    // Replacing moves a parameter to the end: with definitions 1, 2 and 3 and a saved row for 2,
    // the set ends as 1, 3, 2. ReportRenderURL numbers its fields by these positions.
    privAddParameter(ReadReference(saved, "ReportParameterDefinition_REF"),
                     ReadFlag(saved, "rpParameterUserDefined"), ReadText(saved, "rpParametername"),
                     saved.Field("rpparametervalue"), ReadText(saved, "ParameterPrompt"),
                     ReadLong(saved, "rpparameterValueType"),
                     ReadReference(saved, "reportparameter_REF"),
                     ReadFlag(saved, "parameterpublic"));
    saved.MoveNext();
  }
}

// Opens a connection for this one parameter. LoadReportParameters must not call it in place of
// privAddParameter: a second scope would replace the connection the load is reading from and leave
// the slot empty when it ended.
void ReportParameterSet::AddParameter(int16_t theParameterDefRef, bool theParameterUserDefined,
                                      const std::string& theParameterName,
                                      const Variant& theParameterValue,
                                      const std::string& theParameterPrompt,
                                      int32_t theParameterDataType, int16_t theParameterRef,
                                      bool theParameterPublic) {
  SetConnectionScope scope;
  privAddParameter(theParameterDefRef, theParameterUserDefined, theParameterName, theParameterValue,
                   theParameterPrompt, theParameterDataType, theParameterRef, theParameterPublic);
}

// Combines two sources: the arguments give the parameter's own values, and a query for its
// definition gives the fields with Def in their name. That costs one query for each parameter
// added.
void ReportParameterSet::privAddParameter(int16_t theParameterDefRef, bool theParameterUserDefined,
                                          const std::string& theParameterName,
                                          const Variant& theParameterValue,
                                          const std::string& theParameterPrompt,
                                          int32_t theParameterDataType, int16_t theParameterRef,
                                          bool theParameterPublic) {
  // Outside a load or an add there is no set connection: the closed one refuses.
  std::shared_ptr<db::Connection> set_connection = CurrentPageContext().ParameterSetConnection;
  // A named local, because the reference chosen below may point to it until the method ends. The
  // shared pointer above likewise keeps the set connection alive during the call.
  db::Connection closed;
  db::Connection& connection = set_connection ? *set_connection : closed;
  db::Recordset definition = ProcedureCommand("usp_getReportDefParamPropsFromReportDefRef")
                                 .Integer("ParameterDefinitionRef", theParameterDefRef)
                                 .Run(connection)
                                 .rows;

  // Everything that can fail comes before the old parameter is removed.
  auto parameter = std::make_shared<ReportParameter>();
  parameter->ParameterRef = theParameterRef;
  parameter->ParameterDefinitionRef = theParameterDefRef;
  parameter->ParameterUserDefined = theParameterUserDefined;
  parameter->SetParameterName(theParameterName);
  parameter->SetParameterValue(theParameterValue);
  parameter->SetParameterPrompt(theParameterPrompt);
  parameter->ParameterDataType = theParameterDataType;
  parameter->SetParameterDefName(ReadText(definition, "ParameterName"));
  parameter->ParameterDefPassName = ReadText(definition, "ParameterPassName");
  parameter->ParameterDefDefaultValue = ReadText(definition, "ParameterDefaultValue");
  parameter->ParameterDefValueType = ReadLong(definition, "ParameterValueType");
  parameter->ParameterDefOrder = ReadReference(definition, "ParameterOrder");
  parameter->SetParameterDefPrompt(ReadText(definition, "ParameterPrompt"));
  // Taken from the set and not from the caller, so a parameter added later carries the user
  // context of the last load.
  parameter->SetParameterUserContext(user_context_);
  parameter->ParameterPublic = theParameterPublic;

  // The key is the definition's reference and not the parameter's, which is 0 for each unsaved
  // parameter and so could not tell them apart. The set therefore holds at most one parameter for
  // a definition.
  std::string key = reports::KeyOf(theParameterDefRef);
  if (CheckParameterExists(Variant(key))) parameters_.Remove(key);
  parameters_.Add(Variant(parameter), key);
}

// The saved rows of a page instance as the database holds them now: definition
// reference -> parameter reference.
std::map<int16_t, int16_t> ReportParameterSet::SavedRows(db::Connection& connection) const {
  db::Recordset saved = ProcedureCommand("usp_getReportParameterPropsFromPageInstanceRef")
                            .Integer("PageInstanceRef", page_instance_ref_)
                            .Run(connection)
                            .rows;
  std::map<int16_t, int16_t> rows;
  for (; !saved.Eof(); saved.MoveNext()) {
    // If two rows name the same definition, the later one overwrites the earlier in the map.
    rows[ReadReference(saved, "ReportParameterDefinition_REF")] =
        ReadReference(saved, "reportparameter_REF");
  }
  return rows;
}

// For each parameter it settles the reference, inserts or updates the row, and then links that row
// to the page instance. The set's page instance reference must be known by then; SavePageInstance
// fills it in for a new page.
void ReportParameterSet::SaveReportParameters() {
  reports::WriterUnit work;
  db::Connection connection = OpenContextConnection();
  Helper quote;
  // The doubling is undone here because ProcedureCommand::Text applies it again; without this,
  // each load and save would add more quotes.
  std::string user_context = quote.returnDisplayFriendlyStringFromSQL(user_context_);
  int16_t count = ParameterCount();
  // Another session may have saved rows for this page instance since the set was
  // loaded. Read inside the unit, whose write lock keeps other saves out until
  // it ends: a parameter without a row then reuses the saved one, where an
  // insert would make the cross-reference forget it.
  std::map<int16_t, int16_t> saved;
  // One parameter without a reference is enough to need the query, and its result serves them all.
  // A set in which each parameter has its row skips the query.
  for (int32_t i = 1; i <= count; ++i) {
    if (Item(Variant(i))->ParameterRef == 0) {
      saved = SavedRows(connection);
      break;
    }
  }
  for (int32_t i = 1; i <= count; ++i) {
    std::shared_ptr<ReportParameter> p = Item(Variant(i));
    if (p->ParameterRef == 0) {
      auto row = saved.find(p->ParameterDefinitionRef);
      // With definition 4 already saved as parameter 31, the reference changes from 0 to 31 and
      // the code below updates row 31 instead of inserting a second one.
      if (row != saved.end()) {
        reports::WriterUnit::RememberKey(*p, p->ParameterRef);
        p->ParameterRef = row->second;
      }
    }
    // Converted before either command is built, so a Null stops the save before anything is sent
    // for this parameter.
    std::string value = CStr(p->ParameterValue());  // 94 for a Null value
    // The inputs that insert and update have in common, kept in one place so that their order
    // cannot drift apart. It appends to the command it is given, so anything that must come
    // earlier has to be added before the call.
    auto values = [&](ProcedureCommand& command) -> ProcedureCommand& {
      return command.Text("ParameterName", p->ParameterName(), "ReportParameter.ParameterName")
          .Text("ParameterValue", value, "ReportParameter.ParameterValue")
          .Text("ParameterPrompt", p->ParameterPrompt(), "ReportParameter.ParameterPrompt")
          .Boolean("ParameterUserDefined", p->ParameterUserDefined)
          .Integer("ParameterValueType", p->ParameterDataType)
          .Text("ParameterContextRef", user_context, "the parameter set's user context")
          .Boolean("ParameterPublic", p->ParameterPublic);
    };
    // Tests the reference again, since the lookup above may have filled it in. Only a parameter
    // still at 0 is inserted.
    if (p->ParameterRef == 0) {
      ProcedureCommand insert("usp_insertNewReportParameter");
      db::ProcedureResult inserted = values(insert).Run(connection);
      reports::WriterUnit::RememberKey(*p, p->ParameterRef);
      p->ParameterRef = CInt(inserted.return_value);
    } else {
      ProcedureCommand update("usp_updateReportParameter");
      // Added before the shared inputs because the update takes the reference first; the insert
      // has no such input.
      update.Integer("ParameterRef", p->ParameterRef);
      values(update).Run(connection);
    }
    // Runs after both branches, when the reference is no longer the 0 of an unsaved parameter, so
    // the link names the row just written.
    ProcedureCommand("usp_updateXrefReportParamTable")
        .Integer("ReportPageInstanceRef", page_instance_ref_)
        .Integer("ReportParameterDefRef", p->ParameterDefinitionRef)
        .Integer("ReportParameterRef", p->ParameterRef)
        .Text("UserContext", user_context, "the parameter set's user context")
        .Run(connection);
  }
  connection.Close();
  // Reached only when each parameter has been written and linked; an exception in the loop skips
  // it, so the unit ends without a commit.
  work.Commit();
}

}  // namespace mervox
