// Type library: the six report classes, members in interface order, and the
// three report enumerations, each a module of constants.
#include "mervox/automation/registry.h"
#include "mervox/reports/report.h"
#include "mervox/reports/report_enums.h"
#include "mervox/reports/report_original_parameter.h"
#include "mervox/reports/report_page_instance.h"
#include "mervox/reports/report_page_instance_tp_param.h"
#include "mervox/reports/report_parameter.h"
#include "mervox/reports/report_parameter_set.h"

using mervox::Report;
using mervox::ReportOriginalParameter;
using mervox::ReportPageInstance;
using mervox::ReportPageInstanceTpParam;
using mervox::ReportParameter;
using mervox::ReportParameterSet;

MERVOX_REGISTER_CLASS(ReportParameter) {
  using P = ReportParameter;
  cls.Factory([] { return std::make_shared<P>(); });
  cls.Property("ParameterRef", &P::ParameterRef);
  cls.Property("ParameterDefinitionRef", &P::ParameterDefinitionRef);
  cls.Property("ParameterUserDefined", &P::ParameterUserDefined);
  cls.Getter("ParameterName", &P::ParameterName);
  cls.Putter("ParameterName", &P::SetParameterName, {Arg("value")});
  cls.Getter("ParameterValue", &P::ParameterValue);
  cls.Putter("ParameterValue", &P::SetParameterValue, {Arg("value")});
  cls.Property("ParameterDataType", &P::ParameterDataType);
  cls.Getter("ParameterPrompt", &P::ParameterPrompt);
  cls.Putter("ParameterPrompt", &P::SetParameterPrompt, {Arg("value")});
  cls.Property("ParameterDefPassName", &P::ParameterDefPassName);
  cls.Getter("ParameterDefName", &P::ParameterDefName);
  cls.Putter("ParameterDefName", &P::SetParameterDefName, {Arg("value")});
  cls.Property("ParameterDefDefaultValue", &P::ParameterDefDefaultValue);
  cls.Property("ParameterDefValueType", &P::ParameterDefValueType);
  cls.Property("ParameterDefOrder", &P::ParameterDefOrder);
  cls.Getter("ParameterDefPrompt", &P::ParameterDefPrompt);
  cls.Putter("ParameterDefPrompt", &P::SetParameterDefPrompt, {Arg("value")});
  cls.Getter("ParameterUserContext", &P::ParameterUserContext);
  cls.Putter("ParameterUserContext", &P::SetParameterUserContext, {Arg("value")});
  cls.Property("ParameterPublic", &P::ParameterPublic);
}

MERVOX_REGISTER_CLASS(ReportParameterSet) {
  using S = ReportParameterSet;
  // The parameters of AddParameter and privAddParameter.
  const std::vector<Arg> add_args = {Arg("theParameterDefRef"),
                                     Arg("theParameterUserDefined"),
                                     Arg("theParameterName"),
                                     Arg("theParameterValue"),
                                     Arg("theParameterPrompt"),
                                     Arg("theParameterDataType"),
                                     Arg("theParameterRef").Default(Variant(int16_t{0})),
                                     Arg("theParameterPublic").Default(Variant(false))};
  cls.Factory([] { return std::make_shared<S>(); });
  // The parameters in position order; unlike the report's, the type library
  // does not publish it as a For Each enumerator.
  cls.Getter("NewEnum", &S::NewEnum);
  cls.Getter("ParameterCount", &S::ParameterCount);
  cls.Method("LoadReportParameters", &S::LoadReportParameters,
             {Arg("theReportPageInstanceRef"), Arg("theReportRef"), Arg("theUserContext")});
  cls.Method("AddParameter", &S::AddParameter, add_args);
  cls.Method("privAddParameter", &S::privAddParameter, add_args);
  cls.Method("ClearReportParameters", &S::ClearReportParameters);
  cls.Method("Item", &S::Item, {Arg("vIndex")});
  cls.Method("SaveReportParameters", &S::SaveReportParameters);
  cls.DefaultMember("Item");
}

MERVOX_REGISTER_CLASS(ReportPageInstance) {
  using I = ReportPageInstance;
  cls.Factory([] { return std::make_shared<I>(); });
  cls.Getter("ReportPageInstanceRef", &I::ReportPageInstanceRef);
  cls.Property("ReportRef", &I::ReportRef);
  cls.Getter("PageName", &I::PageName);
  cls.Putter("PageName", &I::SetPageName, {Arg("value")});
  cls.Property("PageReportRef", &I::PageReportRef);
  cls.Property("PageReportStatus", &I::PageReportStatus);
  cls.Getter("ParameterSet", &I::ParameterSet);
  cls.Getter("ReportPageUserContext", &I::ReportPageUserContext);
  cls.Putter("ReportPageUserContext", &I::SetReportPageUserContext, {Arg("value")});
  cls.Method("SavePageInstance", &I::SavePageInstance);
  cls.Method("LoadPageInstance", &I::LoadPageInstance,
             {Arg("thePageInstanceRef"), Arg("theUserContext")});
  cls.Method("AddTempParameter", &I::AddTempParameter, {Arg("theKey"), Arg("theValue")});
  cls.Method("AddUserDefinedParameter", &I::AddUserDefinedParameter,
             {Arg("theKey"), Arg("theValue")});
  cls.Method("PageInstanceTempParameterItem", &I::PageInstanceTempParameterItem, {Arg("vIndex")});
  cls.Method("PageInstanceUserDefinedParameterItem", &I::PageInstanceUserDefinedParameterItem,
             {Arg("vIndex")});
  cls.Method("RemoveTempParameter", &I::RemoveTempParameter, {Arg("vIndex")});
  cls.Method("RemoveUserDefinedParameter", &I::RemoveUserDefinedParameter, {Arg("vIndex")});
  cls.Method("CheckInstanceTempParameterExists", &I::CheckInstanceTempParameterExists,
             {Arg("vntIndexKey")});
  cls.Method("CheckInstanceUserDefinedParameterExists", &I::CheckInstanceUserDefinedParameterExists,
             {Arg("vntIndexKey")});
}

MERVOX_REGISTER_CLASS(ReportPageInstanceTpParam) {
  using T = ReportPageInstanceTpParam;
  cls.Factory([] { return std::make_shared<T>(); });
  cls.Property("ParameterKey", &T::ParameterKey);
  cls.Property("ParameterValue", &T::ParameterValue);
}

MERVOX_REGISTER_CLASS(ReportOriginalParameter) {
  using O = ReportOriginalParameter;
  cls.Factory([] { return std::make_shared<O>(); });
  cls.Property("ReportParameterDefinitionRef", &O::ReportParameterDefinitionRef);
  cls.Property("ReportRef", &O::ReportRef);
  cls.Property("ParameterName", &O::ParameterName);
  cls.Property("ParameterPassName", &O::ParameterPassName);
  cls.Property("ParameterDefaultValue", &O::ParameterDefaultValue);
  cls.Property("ParameterValueType", &O::ParameterValueType);
  cls.Property("ParameterOrder", &O::ParameterOrder);
  cls.Property("ParameterPrompt", &O::ParameterPrompt);
}

MERVOX_REGISTER_CLASS(Report) {
  cls.Factory([] { return std::make_shared<Report>(); });
  cls.Getter("Report_REF", &Report::Report_REF);
  cls.Property("ReportName", &Report::ReportName);
  cls.Getter("ReportFileNameOld", &Report::ReportFileNameOld);
  cls.Getter("ReportFileNameNew", &Report::ReportFileNameNew);
  cls.Property("ReportStatus", &Report::ReportStatus);
  cls.Getter("PageInstanceCount", &Report::PageInstanceCount);
  // The page instances in position order; the type library publishes this one
  // as the report's For Each enumerator.
  cls.Getter("NewEnum", &Report::NewEnum);
  cls.Property("ReportUserContext", &Report::ReportUserContext);
  cls.Getter("OriginalParameterCount", &Report::OriginalParameterCount);
  cls.Method("OriginalParameterItem", &Report::OriginalParameterItem, {Arg("vIndex")});
  cls.Method("CurrentPageInstance", &Report::CurrentPageInstance);
  cls.Method("SetupReportToRender", &Report::SetupReportToRender,
             {Arg("theReportRef"), Arg("theReportPageRef"), Arg("strConnectionString").Optional()});
  cls.Method("ReportRenderURL", &Report::ReportRenderURL,
             {Arg("theGlobalHashKey"), Arg("ReportPageInstanceRef").Optional()});
  cls.Method("PageInstanceItem", &Report::PageInstanceItem, {Arg("vIndex")});
  cls.Method("LoadReport", &Report::LoadReport,
             {Arg("theReportRef"), Arg("theUserContext").Optional(),
              Arg("theConnectionString").Optional()});
  cls.Method("CreateNewPageInstance", &Report::CreateNewPageInstance,
             {Arg("theReportRef"), Arg("thePageName"), Arg("theUserContext").Optional(),
              Arg("theConnectionString").Optional()});
  cls.Method("SaveReport", &Report::SaveReport);
  cls.DefaultMember("PageInstanceItem");
}

// The enumerations: `mervox call ReportStatusEnum.rsRepStatusUnknown` answers 99.
MERVOX_REGISTER_MODULE(ReportParameterDataType) {
  mod.Function("rpdtNumber", [] { return int32_t{mervox::rpdtNumber}; });
  mod.Function("rpdtDateTime", [] { return int32_t{mervox::rpdtDateTime}; });
  mod.Function("rpdtText", [] { return int32_t{mervox::rpdtText}; });
  mod.Function("rpdtBoolean", [] { return int32_t{mervox::rpdtBoolean}; });
  mod.Function("rpdtCurrency", [] { return int32_t{mervox::rpdtCurrency}; });
  mod.Function("rpdtDate", [] { return int32_t{mervox::rpdtDate}; });
  mod.Function("rpdtUnknown", [] { return int32_t{mervox::rpdtUnknown}; });
  mod.Function("rpdtSQL", [] { return int32_t{mervox::rpdtSQL}; });
}

MERVOX_REGISTER_MODULE(ReportPageInstanceStatus) {
  mod.Function("rpisActive", [] { return int32_t{mervox::rpisActive}; });
  mod.Function("rpisPaused", [] { return int32_t{mervox::rpisPaused}; });
  mod.Function("rpisDeleted", [] { return int32_t{mervox::rpisDeleted}; });
  mod.Function("rpisNotConfigured", [] { return int32_t{mervox::rpisNotConfigured}; });
}

MERVOX_REGISTER_MODULE(ReportStatusEnum) {
  mod.Function("rsRepStatusActive", [] { return int32_t{mervox::rsRepStatusActive}; });
  mod.Function("rsRepStatusPaused", [] { return int32_t{mervox::rsRepStatusPaused}; });
  mod.Function("rsRepStatusDeleted", [] { return int32_t{mervox::rsRepStatusDeleted}; });
  mod.Function("rsRepStatusUnknown", [] { return int32_t{mervox::rsRepStatusUnknown}; });
}
