// Report: load, setup for rendering, new page instance and save.
#include "mervox/general.h"
#include "mervox/page_context.h"
#include "mervox/reports/report.h"
#include "reports/procedure_call.h"
#include "reports/writer_unit.h"

namespace mervox {
namespace {

using reports::ProcedureCommand;
using reports::ReadLong;
using reports::ReadReference;
using reports::ReadText;

}  // namespace

// Fills the report in three steps over one connection: its own row, its page instances, then its
// parameter definitions. The reset comes first so that both collections start empty. An exception
// in a later step leaves what the earlier steps have already stored.
void Report::LoadReport(int16_t theReportRef, const std::string& theUserContext,
                        const std::string& theConnectionString) {
  ResetProperties();
  AdoptConnectionString(theConnectionString);
  db::Connection connection = OpenContextConnection();
  db::Recordset row = ProcedureCommand("usp_getReportPropsFromReportRef")
                          .Integer("ReportRef", theReportRef)
                          .Run(connection)
                          .rows;
  report_ref_ = theReportRef;
  // The whole row is read before any field changes.
  std::string name = ReadText(row, "ReportName");
  std::string file_old = ReadText(row, "ReportFileNameOld");
  std::string file_new = ReadText(row, "ReportFileNameNew");
  int32_t status = ReadLong(row, "ReportStatus");
  std::string asp_file = ReadText(row, "ASPFileNameNew");
  ReportName = std::move(name);
  report_file_name_old_ = std::move(file_old);
  report_file_name_new_ = std::move(file_new);
  ReportStatus = status;
  asp_file_name_new_ = std::move(asp_file);
  // Has to be set before the page loop, because AddPageInstance hands this field on to each page
  // instance, which passes it to its parameter set.
  ReportUserContext = theUserContext.empty() ? "Unknown" : theUserContext;

  db::Recordset pages = ProcedureCommand("usp_getReportPageInstsRefFromReportRef")
                            .Integer("ReportRef", theReportRef)
                            .Run(connection)
                            .rows;
  // Each page instance loads itself over a connection of its own while this connection and its
  // rows are still in use.
  for (; !pages.Eof(); pages.MoveNext()) {
    AddPageInstance(ReadReference(pages, "ReportPageInstance_Ref"));
  }
  db::Recordset definitions = ProcedureCommand("usp_getReportDefParamPropsFromReportRef")
                                  .Integer("ReportRef", theReportRef)
                                  .Run(connection)
                                  .rows;
  for (; !definitions.Eof(); definitions.MoveNext()) {
    auto definition = std::make_shared<ReportOriginalParameter>();
    definition->ReportParameterDefinitionRef =
        ReadReference(definitions, "ReportParameterDefinition_REF");
    definition->ReportRef = ReadReference(definitions, "Report_REF");
    definition->ParameterPassName = ReadText(definitions, "parameterpassname");
    definition->ParameterName = ReadText(definitions, "Parametername");
    definition->ParameterDefaultValue = ReadText(definitions, "ParameterDefaultValue");
    definition->ParameterValueType = ReadLong(definitions, "ParameterValueType");
    definition->ParameterOrder = ReadReference(definitions, "ParameterOrder");
    definition->ParameterPrompt = ReadText(definitions, "ParameterPrompt");
    // Keyed by the definition's reference as text, so definition 7 is found under "7" whatever its
    // position in the rows.
    original_parameters_->Add(Variant(definition),
                              reports::KeyOf(definition->ReportParameterDefinitionRef));
  }
  connection.Close();
}

// The page is loaded before it is added, so a failing load leaves the collection as it was. The
// user context is the report's own, which LoadReport must have set by then.
void Report::AddPageInstance(int16_t thePageInstanceRef) {
  auto page = std::make_shared<ReportPageInstance>();
  page->LoadPageInstance(thePageInstanceRef, ReportUserContext);
  page_instances_.Add(Variant(page), reports::KeyOf(thePageInstanceRef));
}

// The empty user context makes LoadReport store "Unknown". The page reference is assigned after
// the load because the load's reset sets it to 0. It is not compared with the loaded pages here; a
// reference without a page shows up when the page is looked up.
void Report::SetupReportToRender(int16_t theReportRef, int16_t theReportPageRef,
                                 const std::string& strConnectionString) {
  LoadReport(theReportRef, "", strConnectionString);
  current_page_instance_ref_ = theReportPageRef;
}

// Loads the report, works out the next page number, inserts the page row, loads that row into the
// collection, makes it the current page and saves the whole report. SavePageInstance and
// SaveReport open units of their own inside the one opened here, and the Commit at the end closes
// the outer one.
void Report::CreateNewPageInstance(int16_t theReportRef, const std::string& thePageName,
                                   const std::string& theUserContext,
                                   const std::string& theConnectionString) {
  reports::WriterUnit work;
  AdoptConnectionString(theConnectionString);
  LoadReport(theReportRef, theUserContext, general::GetConnectionString());
  db::Connection connection = OpenContextConnection();
  db::Recordset next = ProcedureCommand("usp_getnextPageInstanceRefFromReportRef")
                           .Integer("ReportRef", theReportRef)
                           .Run(connection)
                           .rows;
  // A report without page instances may have no maximum: its first page is number 1.
  const Variant& max = next.Field("maxPageReport_Ref");
  // The sum is made in 32 bits so that the range check sees the true number: a maximum of 7 gives
  // page 8, Null gives page 1, and 32767 gives 32768, which CInt refuses instead of wrapping to a
  // negative number.
  int32_t highest = max.IsNull() ? 0 : CInt(max);
  int16_t page_number = CInt(Variant(highest + 1));  // 6 past 32767

  auto page = std::make_shared<ReportPageInstance>();
  page->SetPageName(thePageName);
  page->ReportRef = theReportRef;
  page->PageReportRef = page_number;
  page->SetReportPageUserContext(theUserContext);
  // With a page instance reference of 0 this inserts the row and stores the new key in the object,
  // which is why the key is read only afterwards.
  page->SavePageInstance();
  // The collection holds the row as the database now has it, loaded afresh.
  int16_t key = page->ReportPageInstanceRef();
  AddPageInstance(key);
  // The capture copies the current page reference before the assignment below changes it, so a
  // failure brings back the earlier page. The removal is guarded by Contains because the
  // collection may have been reset or refilled by the time the handler runs.
  reports::WriterUnit::OnFailure(*this, [this, key, current = current_page_instance_ref_] {
    // The row is rolled back: so goes the page instance that shows it.
    if (page_instances_.Contains(Variant(reports::KeyOf(key)))) {
      page_instances_.Remove(reports::KeyOf(key));
    }
    current_page_instance_ref_ = current;
  });
  current_page_instance_ref_ = key;
  // The new page is already in the collection and has its key, so this save reaches it through the
  // update branch of SavePageInstance.
  SaveReport();
  connection.Close();
  work.Commit();
}

void Report::SaveReport() {
  reports::WriterUnit work;
  db::Connection connection = OpenContextConnection();
  // The name was read from the database with its quotes doubled: send it doubled
  // once. The user context is the page's own text and goes as it stands.
  ProcedureCommand("usp_updateReport")
      .Integer("ReportRef", report_ref_)
      .Text("ReportName", Helper().returnDisplayFriendlyStringFromSQL(ReportName),
            "Report.ReportName")
      .Integer("ReportStatus", ReportStatus)
      .Text("ContextUser", ReportUserContext, "Report.ReportUserContext")
      .Run(connection);
  int16_t count = PageInstanceCount();
  // Positions start at 1. The counter is wider than the count on purpose: at a count of 32767 a
  // 16-bit counter could never exceed it, and the loop would not end.
  for (int32_t i = 1; i <= count; ++i) PageInstanceItem(Variant(i))->SavePageInstance();
  connection.Close();
  work.Commit();
}

}  // namespace mervox
