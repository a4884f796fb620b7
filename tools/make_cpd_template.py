#!/usr/bin/env python3
"""Writes examples/cpd_statement_template.dotx: the word-processor template of
the professional-development statement, with the bookmarks that WordDoc fills.

    tools/make_cpd_template.py [OUTPUT]

The bookmarks: memberName, issueDate and homeAddress (filled by the queued
statement of examples/cpd_statement.jsonl), the programme's seven columns
(programmeName, programmeUnit, programmeValue, programmeStart, programmeEnd,
programmeStatus, programmeGrade) in a table, and CPDStatement in the last
paragraph, where the period and course tables are written downwards. The
package is written with fixed timestamps, so the same script gives the same
bytes.
"""
import os
import sys
import zipfile
from xml.sax.saxutils import escape

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

_next_id = [0]


def bookmark(name):
    _next_id[0] += 1
    i = _next_id[0]
    return f'<w:bookmarkStart w:id="{i}" w:name="{name}"/><w:bookmarkEnd w:id="{i}"/>'


def run(text, bold=False):
    rpr = "<w:rPr><w:b/></w:rPr>" if bold else ""
    return f'<w:r>{rpr}<w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def para(content="", style=None, keep_next=False):
    ppr = ""
    if style or keep_next:
        ppr = "<w:pPr>"
        if style:
            ppr += f'<w:pStyle w:val="{style}"/>'
        if keep_next:
            ppr += "<w:keepNext/>"
        ppr += "</w:pPr>"
    return f"<w:p>{ppr}{content}</w:p>"


def cell(content, width):
    return (f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr>'
            f"{para(content)}</w:tc>")


def programme_table():
    rows = [("Programme", "programmeName"), ("Unit", "programmeUnit"),
            ("Value", "programmeValue"), ("Start", "programmeStart"),
            ("End", "programmeEnd"), ("Status", "programmeStatus"),
            ("Grade", "programmeGrade")]
    border = '<w:{0} w:val="single" w:sz="4" w:space="0" w:color="A6A6A6"/>'
    borders = "".join(border.format(edge) for edge in
                      ("top", "left", "bottom", "right", "insideH", "insideV"))
    xml = ('<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/>'
           f"<w:tblBorders>{borders}</w:tblBorders>"
           '<w:tblLook w:val="0000" w:firstRow="0" w:lastRow="0" w:firstColumn="0" '
           'w:lastColumn="0" w:noHBand="1" w:noVBand="1"/></w:tblPr>'
           '<w:tblGrid><w:gridCol w:w="2268"/><w:gridCol w:w="6758"/></w:tblGrid>')
    for label, name in rows:
        xml += ("<w:tr>" + cell(run(label + ":", bold=True), 2268) +
                cell(bookmark(name), 6758) + "</w:tr>")
    return xml + "</w:tbl>"


def document():
    body = "".join([
        para(run("Professional development statement"), style="Title"),
        para(run("Issued to: ", bold=True) + bookmark("memberName")),
        para(run("Date of issue: ", bold=True) + bookmark("issueDate")),
        para(run("Address:", bold=True), keep_next=True),
        para(bookmark("homeAddress")),
        para(run("Programme"), style="Heading1"),
        programme_table(),
        para(run("Periods and courses"), style="Heading1"),
        para(run("Each period of the programme with the courses and activities "
                 "recorded in it.")),
        para(bookmark("CPDStatement")),
    ])
    section = ('<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
               '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" '
               'w:header="708" w:footer="708" w:gutter="0"/></w:sectPr>')
    return (DECL + f'<w:document xmlns:w="{W}" xmlns:r="{R}"><w:body>{body}{section}'
            "</w:body></w:document>")


def styles():
    def style(style_id, name, ppr="", rpr="", based="Normal"):
        return (f'<w:style w:type="paragraph" w:styleId="{style_id}"><w:name w:val="{name}"/>'
                f'<w:basedOn w:val="{based}"/><w:next w:val="Normal"/><w:qFormat/>'
                f"<w:pPr>{ppr}</w:pPr><w:rPr>{rpr}</w:rPr></w:style>")
    return (DECL + f'<w:styles xmlns:w="{W}">'
            '<w:docDefaults><w:rPrDefault><w:rPr>'
            '<w:rFonts w:ascii="Calibri" w:hAnsi="Calibri" w:eastAsia="Calibri" w:cs="Calibri"/>'
            '<w:sz w:val="22"/><w:szCs w:val="22"/><w:lang w:val="en-GB"/></w:rPr></w:rPrDefault>'
            '<w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="264" w:lineRule="auto"/>'
            "</w:pPr></w:pPrDefault></w:docDefaults>"
            '<w:style w:type="paragraph" w:default="1" w:styleId="Normal">'
            '<w:name w:val="Normal"/><w:qFormat/></w:style>'
            + style("Title", "Title", '<w:spacing w:after="240"/>',
                    '<w:color w:val="1F3864"/><w:sz w:val="44"/><w:szCs w:val="44"/>')
            + style("Heading1", "heading 1",
                    '<w:keepNext/><w:spacing w:before="360" w:after="120"/>'
                    '<w:outlineLvl w:val="0"/>',
                    '<w:b/><w:color w:val="1F3864"/><w:sz w:val="28"/><w:szCs w:val="28"/>')
            + '<w:style w:type="table" w:default="1" w:styleId="TableNormal">'
            '<w:name w:val="Normal Table"/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/>'
            '<w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/>'
            '<w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar>'
            "</w:tblPr></w:style></w:styles>")


def settings():
    return (DECL + f'<w:settings xmlns:w="{W}"><w:defaultTabStop w:val="720"/>'
            '<w:characterSpacingControl w:val="doNotCompress"/>'
            '<w:compat><w:compatSetting w:name="compatibilityMode" '
            'w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat>'
            "</w:settings>")


CONTENT_TYPES = (
    DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/>'
    '<Override PartName="/word/styles.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
    '<Override PartName="/word/settings.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>'
    '<Override PartName="/docProps/core.xml" ContentType="application/'
    'vnd.openxmlformats-package.core-properties+xml"/>'
    '<Override PartName="/docProps/app.xml" ContentType="application/'
    'vnd.openxmlformats-officedocument.extended-properties+xml"/></Types>')

PACKAGE_RELS = (
    DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/officeDocument" Target="word/document.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/'
    'relationships/metadata/core-properties" Target="docProps/core.xml"/>'
    '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/extended-properties" Target="docProps/app.xml"/></Relationships>')

DOCUMENT_RELS = (
    DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/styles" Target="styles.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
    'relationships/settings" Target="settings.xml"/></Relationships>')

CORE = (
    DECL + '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/'
    'metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" '
    'xmlns:dcterms="http://purl.org/dc/terms/" '
    'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
    "<dc:title>Professional development statement</dc:title>"
    '<dcterms:created xsi:type="dcterms:W3CDTF">2024-01-01T00:00:00Z</dcterms:created>'
    "</cp:coreProperties>")

APP = (
    DECL + '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/'
    'extended-properties"><Application>mervox</Application></Properties>')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "examples", "cpd_statement_template.dotx")
    parts = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", PACKAGE_RELS),
             ("word/document.xml", document()), ("word/_rels/document.xml.rels", DOCUMENT_RELS),
             ("word/styles.xml", styles()), ("word/settings.xml", settings()),
             ("docProps/core.xml", CORE), ("docProps/app.xml", APP)]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as package:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            package.writestr(info, text.encode("utf-8"))


if __name__ == "__main__":
    main()
