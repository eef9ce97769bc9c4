#!/usr/bin/env python3
"""Generates the typed translation tree and the country-name tables.

Input: one JSON file per locale (the base locale zh-Hans first), whose nested
objects are sections, strings are texts ("{name}" marks an argument), arrays
are lists, and objects with "@plural" are plural texts keyed by form.
Every locale must have the same keys in the same order, with the same
arguments, and no text may be missing.
"""

import argparse
import json
import os
import re
import sys
from collections import OrderedDict

LOCALES = [
    # enum value, class suffix, file id, table language
    ("zhHans", "ZhHans", "zh_hans", "zh"),
    ("en", "En", "en", "en"),
    ("ru", "Ru", "ru", "ru"),
    ("zhHant", "ZhHant", "zh_hant", "zh"),
]
FORMS = ["zero", "one", "two", "few", "many", "other"]
ARG_RE = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)\}")
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class", "const",
    "constexpr", "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "export",
    "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
    "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private", "protected", "public",
    "register", "return", "short", "signed", "sizeof", "static", "struct", "switch", "template", "this",
    "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "xor", "signals", "slots", "emit", "foreach",
}


class GenError(Exception):
    pass


def member(name):
    return name + "_" if name in CPP_KEYWORDS else name


def cap(segment):
    return segment[:1].upper() + segment[1:]


# ---------------------------------------------------------------- model

class Leaf:
    """One text key: kind 'text', 'plural' or 'fn' per locale."""

    def __init__(self, key, name):
        self.key = key
        self.name = name
        self.values = {}  # locale id -> ("text", str) | ("plural", param, {form: str})
        self.args = None  # ordered list of argument names
        self.counts = set()  # arguments used as plural counts

    @property
    def parameterized(self):
        return bool(self.args)


class Section:
    def __init__(self, path, name):
        self.path = path  # list of segments
        self.name = name
        self.children = []  # Section | Leaf | ListNode

    @property
    def dotted(self):
        return ".".join(self.path)

    def class_base(self):
        return "Translations" + "".join(cap(s) for s in self.path)


class ListNode:
    def __init__(self, path, name):
        self.path = path
        self.name = name
        self.kind = None  # 'strings' | 'functions' | 'records'
        self.items = []  # Leaf for strings/functions, Section for records


def texts_of(value):
    if isinstance(value, str):
        return [value]
    return [v for k, v in value.items() if k != "@plural"]


def args_in(text):
    return ARG_RE.findall(text)


def parse_locale(data, locale_id, root, leaves):
    """Merges one locale's JSON into the shared tree (created by the base)."""
    base = locale_id == "zhHans"

    def leaf_value(key, value):
        if isinstance(value, str):
            return ("text", value)
        if isinstance(value, dict) and "@plural" in value:
            forms = {k: v for k, v in value.items() if k != "@plural"}
            for k, v in forms.items():
                if k not in FORMS or not isinstance(v, str):
                    raise GenError(f"{locale_id}: {key}: bad plural form {k!r}")
            if "other" not in forms:
                raise GenError(f"{locale_id}: {key}: plural text without the other form")
            return ("plural", value["@plural"], forms)
        raise GenError(f"{locale_id}: {key}: unexpected value")

    def walk(node_data, section):
        if not isinstance(node_data, dict):
            raise GenError(f"{locale_id}: {section.dotted or 'root'} must be an object")
        names = list(node_data.keys())
        if base:
            for name in names:
                value = node_data[name]
                path = section.path + [name]
                key = ".".join(path)
                if isinstance(value, dict) and "@plural" not in value:
                    child = Section(path, name)
                    section.children.append(child)
                    walk(value, child)
                elif isinstance(value, list):
                    lst = ListNode(path, name)
                    section.children.append(lst)
                    fill_list(value, lst)
                else:
                    leaf = Leaf(key, name)
                    leaf.values[locale_id] = leaf_value(key, value)
                    section.children.append(leaf)
                    leaves.append(leaf)
        else:
            expected = [c.name for c in section.children]
            if names != expected:
                missing = [n for n in expected if n not in names]
                extra = [n for n in names if n not in expected]
                raise GenError(f"{locale_id}: {section.dotted or 'root'}: keys differ from the base locale "
                               f"(missing {missing}, extra {extra}, or another order)")
            for child in section.children:
                value = node_data[child.name]
                if isinstance(child, Section):
                    walk(value, child)
                elif isinstance(child, ListNode):
                    fill_list(value, child)
                else:
                    child.values[locale_id] = leaf_value(child.key, value)

    def fill_list(value, lst):
        if not value:
            raise GenError(f"{locale_id}: {'.'.join(lst.path)}: empty list")
        if base:
            first = value[0]
            lst.kind = "records" if isinstance(first, dict) else "strings"
            for i, item in enumerate(value):
                path = lst.path + [str(i)]
                if lst.kind == "records":
                    rec = Section(path, str(i))
                    lst.items.append(rec)
                    walk(item, rec)
                else:
                    leaf = Leaf(".".join(path), str(i))
                    leaf.values[locale_id] = leaf_value(leaf.key, item)
                    lst.items.append(leaf)
                    leaves.append(leaf)
        else:
            if len(value) != len(lst.items):
                raise GenError(f"{locale_id}: {'.'.join(lst.path)}: {len(value)} elements, base has "
                               f"{len(lst.items)}")
            for item, node in zip(value, lst.items):
                if isinstance(node, Section):
                    walk(item, node)
                else:
                    node.values[locale_id] = leaf_value(node.key, item)

    walk(data, root)


def finish_leaves(leaves, lists):
    for leaf in leaves:
        arg_sets = {}
        for loc, _, _, _ in LOCALES:
            if loc not in leaf.values:
                raise GenError(f"{loc}: {leaf.key}: missing")
            v = leaf.values[loc]
            found = []
            texts = [v[1]] if v[0] == "text" else list(v[2].values())
            for t in texts:
                if "{" in ARG_RE.sub("", t) or "}" in ARG_RE.sub("", t):
                    raise GenError(f"{loc}: {leaf.key}: stray brace in {t!r}")
                for a in args_in(t):
                    if a not in found:
                        found.append(a)
            if v[0] == "plural":
                if v[1] not in found:
                    found.append(v[1])
                leaf.counts.add(v[1])
            arg_sets[loc] = sorted(found)
        first = arg_sets["zhHans"]
        for loc, s in arg_sets.items():
            if s != first:
                raise GenError(f"{loc}: {leaf.key}: arguments {s} differ from the base {first}")
        leaf.args = first
    for lst in lists:
        if lst.kind == "strings":
            if any(i.parameterized for i in lst.items):
                if not all(i.parameterized for i in lst.items):
                    raise GenError(f"{'.'.join(lst.path)}: a list mixes texts and text functions")
                lst.kind = "functions"


def collect(section, sections, lists):
    for c in section.children:
        if isinstance(c, Section):
            collect(c, sections, lists)
        elif isinstance(c, ListNode):
            lists.append(c)
            if c.kind == "records":
                for rec in c.items:
                    collect(rec, sections, lists)
    sections.append(section)  # post-order: children first


# ---------------------------------------------------------------- C++ helpers

def cpp_str(text):
    out = []
    for ch in text:
        o = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif o < 0x20:
            out.append("\\x%02x" % o)
        else:
            out.append(ch)
    return 'u"' + "".join(out) + '"'


def qlit(text):
    return "QStringLiteral(" + cpp_str(text) + ")"


def template_expr(text, leaf):
    pieces = []
    pos = 0
    for m in ARG_RE.finditer(text):
        if m.start() > pos:
            pieces.append(qlit(text[pos:m.start()]))
        a = m.group(1)
        pieces.append(f"formatCount({member(a)})" if a in leaf.counts else f"{member(a)}.text()")
        pos = m.end()
    if pos < len(text):
        pieces.append(qlit(text[pos:]))
    if not pieces:
        return "QString()"
    if len(pieces) == 1 and pieces[0].startswith("QStringLiteral"):
        return pieces[0]
    return "QString(" + pieces[0] + ")" + "".join(" + " + p for p in pieces[1:])


def params_decl(leaf):
    return ", ".join((f"double {member(a)}" if a in leaf.counts else f"const TextArg& {member(a)}")
                     for a in leaf.args)


def params_call(leaf):
    return ", ".join(member(a) for a in leaf.args)


def section_class(section, suffix):
    if section.path[-1].isdigit() and len(section.path) >= 2:
        owner = "Translations" + "".join(cap(s) for s in section.path[:-2])
        return f"{owner}${section.path[-2]}$0i{section.path[-1]}${suffix}"
    return section.class_base() + suffix


def record_interface(lst):
    owner = "Translations" + "".join(cap(s) for s in lst.path[:-1])
    return f"{owner}${lst.name}$Item"


def fn_name(leaf, fid):
    return "tpl_" + fid + "_" + re.sub(r"[^A-Za-z0-9]", "_", leaf.key)


# ---------------------------------------------------------------- header

def gen_header(root, sections, lists):
    h = []
    w = h.append
    w("// Generated by app/i18n/generator/generate_translations.py. Do not edit.")
    w("#pragma once\n")
    w("#include <memory>\n#include <optional>\n#include <vector>\n")
    w("#include <QHash>\n#include <QList>\n#include <QString>\n#include <QStringList>\n#include <QStringView>\n")
    w('#include "i18n/app_locale.h"\n#include "i18n/plural_rules.h"\n#include "i18n/text_arg.h"')
    w('#include "i18n/section_slot.h"\n#include "i18n/translation_entry.h"\n')
    w("namespace zorva {\n")
    w("class Translations;\n")
    w("using TranslationLookup = std::optional<TranslationEntry> (*)(const Translations* root, QStringView key);\n")
    w("// A root's metadata: its locale, the optional plural rule given at")
    w("// construction, and the flat key lookup of its table.")
    w("struct RootMeta {\n  AppLocale locale;\n  std::optional<CardinalRule> cardinalResolver;\n"
      "  TranslationLookup lookup;\n};\n")
    w("// Optional arguments of a root's construction. ordinalResolver and")
    w("// overrides are accepted for completeness; no text uses them.")
    w("struct TranslationsOptions {\n  std::optional<CardinalRule> cardinalResolver;\n"
      "  std::optional<CardinalRule> ordinalResolver;\n  QHash<QString, QString> overrides;\n};\n")

    # record interfaces
    for lst in lists:
        if lst.kind == "records":
            iface = record_interface(lst)
            w(f"class {iface} {{\n public:\n  virtual ~{iface}() = default;")
            for c in lst.items[0].children:
                if isinstance(c, Leaf):
                    w(f"  virtual QString {member(c.name)}() const = 0;")
            w("};\n")

    rec_of = {}
    for lst in lists:
        if lst.kind == "records":
            for rec in lst.items:
                rec_of[id(rec)] = lst

    for s in sections:
        if s is root:
            continue
        for loc, suffix, fid, lang in LOCALES:
            cls = section_class(s, suffix)
            base_cls = section_class(s, "ZhHans")
            derived = suffix != "ZhHans"
            ov = " override" if derived else ""
            virt = "" if derived else "virtual "
            if derived:
                w(f"class {cls} : public {base_cls} {{\n public:")
            else:
                bases = ""
                if id(s) in rec_of:
                    bases = f" : public {record_interface(rec_of[id(s)])}"
                w(f"class {cls}{bases} {{\n public:")
            w(f"  explicit {cls}(const Translations* root);")
            if not derived:
                w(f"  virtual ~{cls}();")
                w(f"  {cls}(const {cls}&) = delete;\n  {cls}& operator=(const {cls}&) = delete;")
            for c in s.children:
                if isinstance(c, Section):
                    w(f"  {virt}const {section_class(c, suffix)}& {member(c.name)}() const{ov};")
                elif isinstance(c, ListNode):
                    if c.kind == "strings":
                        w(f"  {virt}QStringList {member(c.name)}() const{ov};")
                    elif c.kind == "functions":
                        w(f"  {virt}QList<TextFunction> {member(c.name)}() const{ov};")
                    else:
                        w(f"  {virt}std::vector<std::unique_ptr<{record_interface(c)}>> {member(c.name)}() const{ov};")
                else:
                    rec_ov = " override" if (id(s) in rec_of and not c.parameterized) else ov
                    if c.parameterized:
                        w(f"  {virt}QString {member(c.name)}({params_decl(c)}) const{ov};")
                    else:
                        w(f"  {virt if not rec_ov else ''}QString {member(c.name)}() const{rec_ov};")
            if not derived:
                w("\n protected:\n  const Translations* _root;")
            subs = [c for c in s.children if isinstance(c, Section)]
            if subs:
                w("\n private:")
                for c in subs:
                    w(f"  mutable SectionSlot<{section_class(c, suffix)}> {c.name}{suffix}_;")
            w("};\n")

    # roots
    tops = [c for c in root.children]
    for loc, suffix, fid, lang in LOCALES:
        derived = suffix != "ZhHans"
        cls = "Translations" if not derived else "Translations" + suffix
        ov = " override" if derived else ""
        virt = "" if derived else "virtual "
        if derived:
            w(f"class {cls} : public Translations {{\n public:")
        else:
            w("// The root of the base locale zh-Hans; the other locales derive from it.")
            w(f"class {cls} {{\n public:")
        w(f"  explicit {cls}(TranslationsOptions options = {{}});")
        if not derived:
            w(f"  virtual ~{cls}();\n  {cls}(const {cls}&) = delete;\n  {cls}& operator=(const {cls}&) = delete;\n")
            w("  // The root's own metadata (the derived locale's on a derived root).")
            w("  virtual const RootMeta& meta() const { return meta_; }")
            w("  // A text, a text function or nothing for a dotted key: the root's own")
            w("  // table first, then the zh-Hans table.")
            w("  std::optional<TranslationEntry> operator[](QStringView key) const;")
            w("  // The constant text under a dotted key, for code that names texts by key;")
            w("  // the key itself when there is none, so a wrong key shows instead of hiding.")
            w("  QString text(const QString& key) const;")
            w("  // Paths of the sections created so far on this root, in creation order.")
            w("  const QStringList& createdSections() const { return created_; }")
            w("  void noteSectionCreated(QStringView path) const { created_.append(path.toString()); }\n")
        else:
            w(f"  const RootMeta& meta() const override {{ return meta{suffix}_; }}")
        for c in tops:
            w(f"  {virt}const {section_class(c, suffix)}& {member(c.name)}() const{ov};")
        if not derived:
            w("\n protected:\n  const Translations* _root;\n  const RootMeta& baseMeta() const { return meta_; }")
        w("\n private:")
        w(f"  RootMeta meta{suffix if derived else ''}_;")
        if not derived:
            w("  mutable QStringList created_;")
        for c in tops:
            w(f"  mutable SectionSlot<{section_class(c, suffix)}> {c.name}{suffix}_;")
        w("};\n")

    w("// A new root of the locale; nothing is cached, every call starts a fresh tree.")
    w("std::shared_ptr<Translations> buildTranslations(AppLocale locale, TranslationsOptions options = {});\n")
    w("// Every dotted key of the tables, in table order.")
    w("const QStringList& allTranslationKeys();\n")
    w("}  // namespace zorva")
    return "\n".join(h) + "\n"


# ---------------------------------------------------------------- sources

def gen_source(root, sections, lists, leaves, loc, suffix, fid, lang):
    c = []
    w = c.append
    derived = suffix != "ZhHans"
    w("// Generated by app/i18n/generator/generate_translations.py. Do not edit.")
    w("#include <algorithm>")
    w("#include <iterator>\n")
    w('#include "gen/translations.h"\n')
    w("namespace zorva {\nnamespace {\n")
    w(f"const QString kLanguage{suffix} = QStringLiteral({cpp_str(lang)});\n")

    def value_expr(leaf):
        v = leaf.values[loc]
        if v[0] == "text":
            return template_expr(v[1], leaf)
        forms = ", ".join(f".{f} = {template_expr(v[2][f], leaf) if f in v[2] else 'std::nullopt'}" for f in FORMS)
        return (f"resolvePlural(root->meta().cardinalResolver, kLanguage{suffix}, {member(v[1])}, "
                f"PluralForms{{{forms}}})")

    for leaf in leaves:
        if leaf.parameterized:
            w(f"QString {fn_name(leaf, fid)}([[maybe_unused]] const Translations* root, {params_decl(leaf)}) {{")
            w(f"  return {value_expr(leaf)};\n}}\n")

    # lookup
    w(f"std::optional<TranslationEntry> lookup{suffix}(const Translations* root, QStringView key) {{")
    # Sorted by UTF-16 code unit, as QStringView compares, for a binary search:
    # a page asks for dozens of texts and there are a thousand keys.
    w("  struct Row {\n    QStringView key;\n    int index;\n  };")
    w("  static const Row rows[] = {")
    ordered = sorted(enumerate(leaves), key=lambda p: p[1].key.encode("utf-16-be"))
    for i, leaf in ordered:
        w(f"      {{{cpp_str(leaf.key)}, {i}}},")
    w("  };")
    w("  const auto* row = std::lower_bound(std::begin(rows), std::end(rows), key,")
    w("                                     [](const Row& r, QStringView k) { return r.key < k; });")
    w("  if (row != std::end(rows) && row->key == key) {")
    w("    switch (row->index) {")
    for i, leaf in enumerate(leaves):
        if leaf.parameterized:
            conv = ", ".join(
                (f'requireCountArg(a, "{leaf.key}", "{x}")' if x in leaf.counts
                 else f'TextArg(requireTextArg(a, "{leaf.key}", "{x}"))') for x in leaf.args)
            w(f"      case {i}:\n        return TranslationEntry(TextFunction([root](const QVariantMap& a) {{ "
              f"return {fn_name(leaf, fid)}(root, {conv}); }}));")
        else:
            w(f"      case {i}:\n        return TranslationEntry({template_expr(leaf.values[loc][1], leaf)});")
    w("    }\n  }\n  return std::nullopt;\n}\n")
    w("}  // namespace\n")

    rec_of = {}
    for lst in lists:
        if lst.kind == "records":
            for rec in lst.items:
                rec_of[id(rec)] = lst

    for s in sections:
        if s is root:
            continue
        cls = section_class(s, suffix)
        if derived:
            w(f"{cls}::{cls}(const Translations* root) : {section_class(s, 'ZhHans')}(root) {{}}\n")
        else:
            w(f"{cls}::{cls}(const Translations* root) : _root(root) {{}}\n")
            w(f"{cls}::~{cls}() = default;\n")
        for ch in s.children:
            if isinstance(ch, Section):
                ccls = section_class(ch, suffix)
                field = f"{ch.name}{suffix}_"
                w(f"const {ccls}& {cls}::{member(ch.name)}() const {{")
                w(f"  if (!{field}) {{\n    {field}.emplace(_root);")
                w(f"    _root->noteSectionCreated({cpp_str(ch.dotted)});\n  }}\n  return *{field};\n}}\n")
            elif isinstance(ch, ListNode):
                if ch.kind == "strings":
                    items = ", ".join(template_expr(i.values[loc][1], i) for i in ch.items)
                    w(f"QStringList {cls}::{member(ch.name)}() const {{ return {{{items}}}; }}\n")
                elif ch.kind == "functions":
                    w(f"QList<TextFunction> {cls}::{member(ch.name)}() const {{")
                    w("  const Translations* root = _root;\n  return {")
                    for i in ch.items:
                        conv = ", ".join(
                            (f'requireCountArg(a, "{i.key}", "{x}")' if x in i.counts
                             else f'TextArg(requireTextArg(a, "{i.key}", "{x}"))') for x in i.args)
                        w(f"      TextFunction([root](const QVariantMap& a) {{ return {fn_name(i, fid)}(root, {conv}); }}),")
                    w("  };\n}\n")
                else:
                    iface = record_interface(ch)
                    w(f"std::vector<std::unique_ptr<{iface}>> {cls}::{member(ch.name)}() const {{")
                    w(f"  std::vector<std::unique_ptr<{iface}>> items;")
                    for rec in ch.items:
                        w(f"  items.push_back(std::make_unique<{section_class(rec, suffix)}>(_root));")
                    w("  return items;\n}\n")
            else:
                if ch.parameterized:
                    w(f"QString {cls}::{member(ch.name)}({params_decl(ch)}) const {{")
                    w(f"  return {fn_name(ch, fid)}(_root, {params_call(ch)});\n}}\n")
                else:
                    w(f"QString {cls}::{member(ch.name)}() const {{ return {template_expr(ch.values[loc][1], ch)}; }}\n")

    # root
    rcls = "Translations" if not derived else "Translations" + suffix
    if derived:
        w(f"{rcls}::{rcls}(TranslationsOptions options)")
        w(f"    : Translations(options), meta{suffix}_{{AppLocale::{loc}, options.cardinalResolver, &lookup{suffix}}} {{}}\n")
    else:
        w(f"{rcls}::{rcls}(TranslationsOptions options)")
        w(f"    : _root(this), meta_{{AppLocale::{loc}, options.cardinalResolver, &lookup{suffix}}} {{}}\n")
        w(f"{rcls}::~{rcls}() = default;\n")
        w("std::optional<TranslationEntry> Translations::operator[](QStringView key) const {")
        w("  const RootMeta& own = meta();\n  if (auto found = own.lookup(this, key)) return found;")
        w("  if (&own != &meta_) return meta_.lookup(this, key);\n  return std::nullopt;\n}\n")
        w("QString Translations::text(const QString& key) const {")
        w("  auto found = (*this)[key];\n  if (found && found->isText()) return found->text();")
        w("  return key;\n}\n")
    for ch in root.children:
        ccls = section_class(ch, suffix)
        field = f"{ch.name}{suffix}_"
        w(f"const {ccls}& {rcls}::{member(ch.name)}() const {{")
        w(f"  if (!{field}) {{\n    {field}.emplace(_root);")
        w(f"    _root->noteSectionCreated({cpp_str(ch.dotted)});\n  }}\n  return *{field};\n}}\n")

    if not derived:
        w("std::shared_ptr<Translations> buildTranslations(AppLocale locale, TranslationsOptions options) {")
        w("  switch (locale) {")
        for l2, s2, _, _ in LOCALES:
            rc = "Translations" if s2 == "ZhHans" else "Translations" + s2
            w(f"    case AppLocale::{l2}:\n      return std::make_shared<{rc}>(std::move(options));")
        w("  }\n  return std::make_shared<Translations>(std::move(options));\n}\n")
        w("const QStringList& allTranslationKeys() {\n  static const QStringList keys = {")
        for leaf in leaves:
            w(f"      QString::fromUtf16({cpp_str(leaf.key)}),")
        w("  };\n  return keys;\n}\n")
    w("}  // namespace zorva")
    return "\n".join(c) + "\n"


# ---------------------------------------------------------------- countries

COUNTRY_LANGS = [("en", "english"), ("ru", "russian"), ("zh_Hans", "simplifiedChinese"),
                 ("zh_Hant", "traditionalChinese")]


def gen_countries(countries_path, territories_path):
    table = json.load(open(countries_path, encoding="utf-8"), object_pairs_hook=OrderedDict)
    codes = table["codes"]
    given = table["names"]
    icu = {}
    if territories_path:
        for line in open(territories_path, encoding="utf-8"):
            line = line.rstrip("\n")
            if not line:
                continue
            lang, code, name = line.split("\t", 2)
            icu[(lang, code)] = name
    tables = {}
    for lang, _ in COUNTRY_LANGS:
        table = OrderedDict()
        for code in codes:
            name = given.get(lang, {}).get(code) or icu.get((lang, code))
            if not name or (name == code and code != "NO_COUNTRY"):
                raise GenError(f"country {code}: no {lang} name in the table or the ICU data")
            table[code] = name
        tables[lang] = table
    h = ["// Generated by app/i18n/generator/generate_translations.py. Do not edit.", "#pragma once\n",
         "#include <QHash>\n#include <QString>\n#include <QStringList>\n", "namespace zorva {\n",
         "enum class CountryTable { english, russian, simplifiedChinese, traditionalChinese };\n",
         "// Country names by upper-case ISO 3166-1 alpha-2 code, plus \"NO_COUNTRY\".",
         "const QHash<QString, QString>& countryNameTable(CountryTable table);",
         "// The codes of the tables, in table order.", "const QStringList& countryTableCodes();\n",
         "}  // namespace zorva"]
    s = ["// Generated by app/i18n/generator/generate_translations.py. Do not edit.",
         '#include "gen/country_names.h"\n', "namespace zorva {\nnamespace {\n",
         "struct Row {\n  const char16_t* code;\n  const char16_t* name;\n};\n"]
    for lang, ident in COUNTRY_LANGS:
        s.append(f"const Row k{cap(ident)}[] = {{")
        for code, name in tables[lang].items():
            s.append(f"    {{{cpp_str(code)}, {cpp_str(name)}}},")
        s.append("};\n")
    s.append("template <std::size_t N>\nQHash<QString, QString> toHash(const Row (&rows)[N]) {")
    s.append("  QHash<QString, QString> out;\n  out.reserve(N);")
    s.append("  for (const Row& r : rows) out.insert(QString::fromUtf16(r.code), QString::fromUtf16(r.name));")
    s.append("  return out;\n}\n\n}  // namespace\n")
    s.append("const QHash<QString, QString>& countryNameTable(CountryTable table) {")
    for lang, ident in COUNTRY_LANGS:
        s.append(f"  static const QHash<QString, QString> {ident} = toHash(k{cap(ident)});")
    s.append("  switch (table) {")
    for lang, ident in COUNTRY_LANGS[1:]:
        s.append(f"    case CountryTable::{ident}:\n      return {ident};")
    s.append("    case CountryTable::english:\n      break;\n  }\n  return english;\n}\n")
    s.append("const QStringList& countryTableCodes() {\n  static const QStringList codes = {")
    for code in codes:
        s.append(f"      QString::fromUtf16({cpp_str(code)}),")
    s.append("  };\n  return codes;\n}\n\n}  // namespace zorva")
    return "\n".join(h) + "\n", "\n".join(s) + "\n"


# ---------------------------------------------------------------- main

def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sources", required=True, help="folder with zh_hans.json, en.json, ru.json, zh_hant.json")
    ap.add_argument("--countries", required=True)
    ap.add_argument("--territories", help="ICU territory names: language TAB code TAB name per line")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    try:
        root = Section([], "")
        leaves = []
        for loc, suffix, fid, lang in LOCALES:
            path = os.path.join(args.sources, fid + ".json")
            with open(path, encoding="utf-8") as f:
                data = json.load(f, object_pairs_hook=OrderedDict)
            parse_locale(data, loc, root, leaves)
        sections, lists = [], []
        collect(root, sections, lists)
        finish_leaves(leaves, lists)
        inc = os.path.join(args.out, "include", "gen")
        write_if_changed(os.path.join(inc, "translations.h"), gen_header(root, sections, lists))
        for loc, suffix, fid, lang in LOCALES:
            write_if_changed(os.path.join(args.out, f"translations_{fid}.cpp"),
                             gen_source(root, sections, lists, leaves, loc, suffix, fid, lang))
        ch, cs = gen_countries(args.countries, args.territories)
        write_if_changed(os.path.join(inc, "country_names.h"), ch)
        write_if_changed(os.path.join(args.out, "country_names.cpp"), cs)
    except GenError as e:
        print("translation generator: " + str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
