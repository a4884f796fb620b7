// ReportPageInstance: load and save with its parameter set, and the two
// run-time lists of key/value pairs.
#include "mervox/reports/report_page_instance.h"

#include "mervox/page_context.h"
#include "reports/procedure_call.h"
#include "reports/writer_unit.h"

namespace mervox {
namespace {

using reports::ProcedureCommand;

// Adds the pair under theKey at the end of list, replacing an item of that key.
void AddPair(Collection& list, const std::string& theKey, const std::string& theValue) {
  // An existing pair is removed first and the new one goes to the end, so adding A, B and then A
  // again leaves the order B, A.
  if (list.Contains(Variant(theKey))) list.Remove(theKey);
  auto pair = std::make_shared<ReportPageInstanceTpParam>();
  pair->ParameterKey = theKey;
  pair->ParameterValue = theValue;
  list.Add(Variant(pair), theKey);
}

}  // namespace

// The parameter set exists from construction on, so loading and saving use it without a null
// check.
ReportPageInstance::ReportPageInstance() : parameter_set_(std::make_shared<ReportParameterSet>()) {}

// Undoes the doubling of single quotes for display. SavePageInstance relies on this too, since
// ProcedureCommand::Text doubles the quotes again when it sends the text.
std::string ReportPageInstance::PageName() const {
  return quote_.returnDisplayFriendlyStringFromSQL(page_name_);
}

std::string ReportPageInstance::ReportPageUserContext() const {
  return quote_.returnDisplayFriendlyStringFromSQL(user_context_);
}

// Writes the page's own row first and its parameters second, in one unit. A reference of 0 means
// there is no row yet and leads to an insert; any other value leads to an update of that row.
void ReportPageInstance::SavePageInstance() {
  reports::WriterUnit work;
  db::Connection connection = OpenContextConnection();
  // The fields may hold quotes doubled by an earlier save; send each text once doubled.
  std::string page_name = PageName();
  std::string user_context = ReportPageUserContext();
  if (report_page_instance_ref_ == 0) {
    db::ProcedureResult inserted =
        ProcedureCommand("usp_insertNewPageInstance")
            .Integer("ReportRef", ReportRef)
            .Text("PageName", page_name, "ReportPageInstance.PageName")
            .Integer("PageReportRef", PageReportRef)
            .Text("ContextUser", user_context, "ReportPageInstance.ReportPageUserContext")
            .Run(connection);
    // The field is handed over while it still holds 0, the value to go back to if the unit fails.
    // Called after the assignment, it would see the new key instead.
    reports::WriterUnit::RememberKey(*this, report_page_instance_ref_);
    // The procedure's return value is the key of the new row. It becomes the page's reference, so
    // the next save updates this row instead of inserting another.
    report_page_instance_ref_ = CInt(inserted.return_value);
    // A set that was never loaded would write its cross-references under 0.
    if (parameter_set_->page_instance_ref_ == 0) {
      reports::WriterUnit::RememberKey(*parameter_set_, parameter_set_->page_instance_ref_);
      parameter_set_->page_instance_ref_ = report_page_instance_ref_;
    }
  } else {
    // The status is sent only on this branch. A status set on a page that has no row yet therefore
    // reaches the database with the second save, not the first.
    ProcedureCommand("usp_updateReportPageInstance")
        .Integer("ReportPageInstanceRef", report_page_instance_ref_)
        .Text("PageName", page_name, "ReportPageInstance.PageName")
        .Integer("PageReportRef", PageReportRef)
        .Integer("PageReportStatus", PageReportStatus)
        .Text("ContextUser", user_context, "ReportPageInstance.ReportPageUserContext")
        .Run(connection);
  }
  // Comes after the insert because the cross-reference rows carry the page instance's reference,
  // which a new page gets only there.
  parameter_set_->SaveReportParameters();
  connection.Close();
  work.Commit();
}

// Reads the page's row, then has the parameter set load itself. The user context is the caller's
// and is not read from the row, so it is the same for the page and its parameters.
void ReportPageInstance::LoadPageInstance(int16_t thePageInstanceRef,
                                          const std::string& theUserContext) {
  db::Connection connection = OpenContextConnection();
  db::Recordset row = ProcedureCommand("usp_getReportPageInstanceFromRptPgInstanceRef")
                          .Integer("PageInstanceRef", thePageInstanceRef)
                          .Run(connection)
                          .rows;
  report_page_instance_ref_ = thePageInstanceRef;
  // The whole row is read before any field changes.
  int16_t report_ref = reports::ReadReference(row, "Report_REF");
  std::string page_name = reports::ReadText(row, "PageName");
  int16_t page_report_ref = reports::ReadReference(row, "PageReport_REF");
  int32_t status = reports::ReadLong(row, "PageReportStatus");
  ReportRef = report_ref;
  page_name_ = std::move(page_name);
  PageReportRef = page_report_ref;
  PageReportStatus = status;
  user_context_ = theUserContext;
  // Uses the report reference just read from the row, so the definitions fetched belong to the
  // report that owns this page.
  parameter_set_->LoadReportParameters(thePageInstanceRef, ReportRef, user_context_);
  connection.Close();
}

// ReportRenderURL looks these pairs up by a parameter's stored value: a parameter stored as "[X]"
// renders the value of the pair whose key is "[X]". A match here wins over a user-defined pair.
void ReportPageInstance::AddTempParameter(const std::string& theKey, const std::string& theValue) {
  AddPair(temp_parameters_, theKey, theValue);
}

// Found by the name of the parameter's definition, not by its stored value, and consulted by
// ReportRenderURL only when no temporary pair matches.
void ReportPageInstance::AddUserDefinedParameter(const std::string& theKey,
                                                 const std::string& theValue) {
  AddPair(user_defined_parameters_, theKey, theValue);
}

std::shared_ptr<ReportPageInstanceTpParam> ReportPageInstance::PageInstanceTempParameterItem(
    const Variant& vIndex) const {
  return temp_parameters_.ItemAs<ReportPageInstanceTpParam>(vIndex);
}

std::shared_ptr<ReportPageInstanceTpParam> ReportPageInstance::PageInstanceUserDefinedParameterItem(
    const Variant& vIndex) const {
  return user_defined_parameters_.ItemAs<ReportPageInstanceTpParam>(vIndex);
}

}  // namespace mervox
