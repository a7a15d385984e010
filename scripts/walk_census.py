#!/usr/bin/env python3
"""The handler census: which event bindings of the program reach a write of a
table the shop's invariants guard, so that the walk's catalogue names each.

    scripts/walk_census.py            writes tests/app/shop_walk_census.txt
    scripts/walk_census.py --explain 'TFormcaixa|F6'
                                      prints the road from that handler to its writes

From every event binding in the program's code (a click, key, exit, page
change, double click or close; loops over controls and tables of handlers
expanded, edit-page fields named by caption and column) it follows a
class-aware call graph read from the sources to the writers the team's road
finder lists (statements, bound data sets, controls bound to a guarded
column) and writes, in tests/app/shop_walk_census.txt, every binding site
with whether it reaches one, and one line per handler that does. The
catalogue test (tests/app/shop_walk_roads_test.cpp) reads that file: run
this again when a binding or a road changes, and commit what it writes.

Calls are resolved as far as the sources say: a plain call inside a member of
a class goes to that class's member (or its bases'), else to the free
functions of that name; `obj.f(` to the member of the object's declared
class, else to the hooks installed under that name (`x.f = [..] {..}`), else
to `f` where one class (or none) in the program has a function of that
name; `&Class::f` is a call of it; `b.userClick()` runs b's click handlers.
A lambda bound to an event or installed as a hook runs later: it is no part
of the function that binds or installs it.
"""
import argparse
import collections
import os
import re
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROADS_TO = os.environ.get("ROADS_TO", os.path.join(os.path.dirname(ROOT), "shared", "tools", "roads-to.sh"))
ROADS_TEST = os.path.join(ROOT, "tests", "app", "shop_walk_roads_test.cpp")
OUT = os.path.join(ROOT, "tests", "app", "shop_walk_census.txt")
# The tables hub: its menu's entries are data, bound by one loop.
HUB_FILE, HUB_MENU = "core/tables/tabela.cpp", "core/tables/tabela_menu.cpp"

# The events a clerk raises, as the catalogue test's scan lists them.
EVENTS = ["Click", "DblClick", "Exit", "Execute", "Change", "Changing", "KeyDown", "KeyPress", "Close",
          "CloseQuery", "Enter", "CellClick", "TitleClick"]
BINDING = re.compile(r"\bOn(?:" + "|".join(EVENTS) + r")(?=\s*=[^=])")
# Tables whose every write counts besides the guarded columns the catalogue
# test lists: the quotes, the state's numbers and the suppliers' documents.
WHOLE_TABLES = ["ORCAMENTO", "NFENUMEROS", "DOCENTRADA"]
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "decltype", "catch", "alignof", "static_assert",
            "noexcept", "requires", "new", "delete", "throw", "typeid", "case", "else", "do", "static_cast",
            "dynamic_cast", "reinterpret_cast", "const_cast", "operator", "template", "using", "co_return"}
FIELD_CALL = re.compile(r"(?:\.|->)\s*(?:edit|lookup|place|check|combo|memo|date|number)\w*\s*\(\s*\"([^\"]*)\"\s*,\s*(?:\"([^\"]*)\"|(\w+))")


# ---- Reading the sources -------------------------------------------------------

def blank(text):
    """Two copies of the text, offsets and lines kept: comments blanked, and
    comments and the insides of string and character literals blanked."""
    out, code = list(text), list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out[i:j] = code[i:j] = " " * (j - i)
            i = j
        elif c == "/" and text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if text[k] != "\n":
                    out[k] = code[k] = " "
            i = j
        elif c == "R" and text.startswith('R"', i) and not (i and (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_ = text.find("(", i + 2)
            delim = text[i + 2:open_]
            j = text.find(")" + delim + '"', open_)
            j = n if j < 0 else j + len(delim) + 2
            for k in range(i + 2, j - 1):
                if text[k] != "\n":
                    code[k] = " "
            i = j
        elif c == '"' or (c == "'" and not (i and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            for k in range(i + 1, min(j, n)):
                code[k] = " "
            i = j + 1
        else:
            i += 1
    return "".join(out), "".join(code)


class Source:
    def __init__(self, path):
        self.path = path
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
            self.raw = f.read()
        self.text, self.code = blank(self.raw)
        self.starts = [0] + [m.end() for m in re.finditer("\n", self.raw)]

    def line_of(self, offset):
        lo, hi = 0, len(self.starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.starts[mid] <= offset:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1


def matching(code, at, open_ch, close_ch):
    depth = 0
    for i in range(at, len(code)):
        if code[i] == open_ch:
            depth += 1
        elif code[i] == close_ch:
            depth -= 1
            if depth == 0:
                return i
    return len(code) - 1


def statement_end(code, start):
    """Where the statement from `start` ends: its ';' (or the bracket that
    closes around it), outside any bracket of its own."""
    depth = 0
    for i in range(start, len(code)):
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth < 0:
                return i
        elif c in ";," and depth == 0:
            if c == ";":
                return i
    return len(code)


def split_top(text, sep=","):
    parts, depth, cur = [], 0, []
    for c in text:
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        if c == sep and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(c)
    if "".join(cur).strip():
        parts.append("".join(cur))
    return [p.strip() for p in parts]


# ---- Functions, classes, declarations --------------------------------------------

class Function:
    def __init__(self, src, cls, name, start, body, end):
        self.src, self.cls, self.name, self.start, self.body, self.end = src, cls, name, start, body, end
        self.later = []  # lambdas bound to events or installed as hooks: they run later

    def label(self):
        return os.path.basename(self.src.path) + ":" + self.name


NAME = re.compile(r"((?:~?\w+\s*::\s*)*~?\w+)\s*(?:<[^<>()]*>)?\s*$")


def function_head(head):
    """The qualified name a definition's head declares and where its
    parameters open, or None (an initialiser, a control statement)."""
    depth = 0
    for i, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">" and head[i - 1] != "-":
            depth = max(0, depth - 1)
        elif c == "=" and depth == 0 and head[i - 1] not in "=!<>" and head[i + 1:i + 2] != "=":
            if not re.search(r"operator\s*\S?$", head[:i]):
                return None
        elif c == "(" and depth == 0:
            m = NAME.search(re.sub(r"<[^<>()]*>\s*(?=::)", "", head[:i]))
            if not m:
                return None
            name = re.sub(r"\s+", "", m.group(1))
            if name.split("::")[-1] in KEYWORDS:
                return None
            return name, i
    return None


class Program:
    def __init__(self, files):
        self.sources = [Source(p) for p in files]
        self.functions = []
        self.classes = {}  # name -> {"bases": [...], "members": {variable: type}, "fields": [in order]}
        self.decls = []  # declarations outside functions: (source, start, end, name)
        self.closed = None  # the class whose body just closed
        for s in self.sources:
            self.scan(s)
        self.by_class = collections.defaultdict(list)
        self.free = collections.defaultdict(list)
        self.owners = collections.defaultdict(set)
        self.of_file = collections.defaultdict(list)
        for f in self.functions:
            (self.by_class[(f.cls, f.name)] if f.cls else self.free[f.name]).append(f)
            self.owners[f.name].add(f.cls)
            self.of_file[f.src.path].append(f)

    def klass(self, name):
        return self.classes.setdefault(name, {"bases": [], "members": {}, "fields": []})

    def scan(self, s):
        code = s.code
        stack = [("ns", None)]
        stmt, parens, i, n = 0, 0, 0, len(code)
        while i < n:
            c = code[i]
            if c == "(":
                parens += 1
            elif c == ")":
                parens -= 1
            elif c == ";" and parens == 0:
                self.declaration(s, stmt, i, stack[-1])
                stmt = i + 1
            elif c == "}":
                if len(stack) > 1:
                    self.closed = stack.pop()[1]
                stmt = i + 1
            elif c == "{":
                head = code[stmt:i]
                if parens:
                    i = matching(code, i, "{", "}") + 1
                    continue
                if re.search(r"\bnamespace\b[\w:\s]*$", head) or re.search(r'\bextern\s*"\s*"\s*$', head):
                    stack.append(("ns", None))
                    stmt = i + 1
                elif m := re.search(r"\b(?:class|struct|union)\s+(?:\[\[[^\]]*\]\]\s*)?(?:\w+\s*::\s*)*(\w+)(?:\s+final)?\s*"
                                    r"(:(?!:)[^;{}()]*)?$", head):
                    cls = self.klass(m.group(1))
                    if m.group(2):
                        for b in split_top(m.group(2)[1:]):
                            cls["bases"].append(re.sub(r"<.*", "", b.split()[-1]).split("::")[-1])
                    stack.append(("class", m.group(1)))
                    stmt = i + 1
                elif re.search(r"\benum\b", head):
                    i = matching(code, i, "{", "}") + 1
                    continue
                else:
                    fh = function_head(head)
                    close = matching(code, i, "{", "}")
                    if fh and self.member_initialiser(head, fh[1]):
                        i = close + 1
                        continue
                    if fh:
                        parts = fh[0].split("::")
                        cls = stack[-1][1]
                        if len(parts) > 1:
                            cls = parts[-2].lstrip("~")
                        self.functions.append(Function(s, cls, parts[-1], stmt, i, close))
                        i = close + 1
                        stmt = i
                        continue
                    end = statement_end(code, stmt)
                    self.declaration(s, stmt, end, stack[-1])
                    i = end + 1
                    stmt = i
                    continue
            i += 1

    @staticmethod
    def member_initialiser(head, paren):
        """Whether a '{' ending this head opens a member's initialiser in a
        constructor's list, not the body."""
        rest = head[matching(head, paren, "(", ")") + 1:]
        return bool(re.match(r"\s*(?:noexcept\s*)?:(?!:)", rest)) and bool(re.search(r"\w\s*$", rest))

    def declaration(self, s, start, end, scope):
        text = s.code[start:end]
        closed, self.closed = self.closed, None
        m = re.fullmatch(r"\s*(\w+)\s*(?:\{\s*\}|=\s*\{.*\})?\s*", text, re.S)
        if m and closed and scope[0] == "class":  # struct X { ... } x;
            self.klass(scope[1])["members"][m.group(1)] = closed
            return
        m = re.match(r"\s*(?:template\s*<[^;{}]*>\s*)?(?:(?:static|inline|constexpr|const|extern|mutable|thread_local)\s+)*"
                     r"([\w:]+(?:\s*<[^;{}]*>)?)\s*(?:const\s*)?[*&]*\s*(?:const\s*)?(?:\w+\s*::\s*\*\s*)?(\w+)\s*"
                     r"(?:\[[^\]]*\])*\s*(=|\{|\(|$)", text)
        if not m or m.group(2) in KEYWORDS:
            return
        if scope[0] == "class" and m.group(3) != "(":
            cls = self.klass(scope[1])
            cls["members"][m.group(2)] = re.sub(r"<.*", "", m.group(1)).split("::")[-1].strip()
            cls["fields"].append(m.group(2))
        self.decls.append((s, start, end, m.group(2)))


# ---- The census ----------------------------------------------------------------

class Handler:
    def __init__(self, cls, control, binding, spans):
        self.cls, self.control, self.binding, self.spans = cls, control, binding, spans

    def key(self):
        return (self.cls or "") + "|" + self.control


class Census:
    def __init__(self, program, writer_lines):
        self.p = program
        self.hooks = collections.defaultdict(list)  # name -> [(function, start, end)]
        self.bindings = []  # (source, offset, key, function, rhs start, rhs end)
        self.inert = []  # binding-like text in a comment or a string: (path, key, offset)
        self.scan_bindings_and_hooks()
        self.place_writers(writer_lines)
        self.memo, self.edge_memo, self.settled = {}, {}, set()
        self.handlers = []
        for b in self.bindings:
            self.handlers += self.expand(b)
        self.click_handlers = collections.defaultdict(list)
        for h in self.handlers:
            self.click_handlers[(h.cls, h.control)].append(h)

    def enclosing(self, src, offset):
        best = None
        for f in self.p.of_file[src.path]:
            if f.start <= offset <= f.end and (best is None or f.start >= best.start):
                best = f
        return best

    def scan_bindings_and_hooks(self):
        hook = re.compile(r"(?:\.|->)\s*(\w+)\s*=\s*(?=\[)")
        for s in self.p.sources:
            for m in hook.finditer(s.code):
                if m.group(1).startswith("On"):
                    continue
                fn = self.enclosing(s, m.start())
                if fn:
                    end = statement_end(s.code, m.end())
                    self.hooks[m.group(1)].append((fn, m.end(), end))
                    fn.later.append((m.end(), end))
            for ln, line in enumerate(s.raw.split("\n"), 1):
                if line.lstrip().startswith("//"):
                    continue
                for m in BINDING.finditer(line):
                    off = s.starts[ln - 1] + m.start()
                    if s.code[off] != "O":  # in a comment or a string: a site that binds nothing
                        self.inert.append((s.path, binding_key(line, m.end()), off))
                        continue
                    fn = self.enclosing(s, off)
                    eq = s.code.index("=", off + 2)
                    rhs = (eq + 1, statement_end(s.code, eq + 1))
                    if fn:
                        fn.later.append(rhs)
                    self.bindings.append((s, off, binding_key(line, m.end()), fn, rhs))

    def place_writers(self, writer_lines):
        """Each writer line goes to its function; one outside any function
        is a declaration (a statement's text kept in a constant), whose name
        read in a function is that function's write."""
        self.lines_of = collections.defaultdict(list)  # path -> [(offset, tables)]
        self.constants = collections.defaultdict(set)  # (path or None for headers, name) -> tables
        self.data_sets = collections.defaultdict(set)  # a class's data set bound to a table -> tables
        by_path = {s.path: s for s in self.p.sources}
        for (path, line), tables in writer_lines.items():
            s = by_path.get(path)
            if not s or line > len(s.starts):
                continue
            off = s.starts[line - 1]
            self.lines_of[path].append((off, tables))
            line_text = s.code[off:s.starts[line] if line < len(s.starts) else len(s.code)]
            fn = self.enclosing(s, off)
            for m in re.finditer(r"(\.|->)?\s*(\w+)\s*(?:\.|->)\s*(?:setSql|setTableName)\s*\(", line_text):
                # A member of another object (the data module's), or of the window that binds it.
                if m.group(1) or (fn and fn.cls and m.group(2) in self.p.classes.get(fn.cls, {}).get("members", {})):
                    self.data_sets[m.group(2)] |= tables
            if fn:
                continue
            for (ds, start, end, name) in self.p.decls:
                if ds is s and start <= off <= end:
                    self.constants[(None if path.endswith(".h") else path, name)] |= tables
                    break

    # -- bindings to handlers --

    def expand(self, binding):
        s, off, key, fn, rhs = binding
        cls = fn.cls if fn else None
        if s.path == HUB_FILE and key.startswith("item.On"):
            return self.hub_handlers(binding)
        obj = object_before(s.code, off)
        obj_text = s.text[obj[0]:obj[1]] if obj else ""
        spans = [(s, rhs[0], rhs[1], ())]
        out = []
        for subst, extra in self.expansions(s, off, fn, obj_text, rhs):
            control = control_name(apply(obj_text, subst), binding[2], s, fn, off, self)
            out.append(Handler(cls, control, binding, [(src, a, b, subst) for (src, a, b, _) in spans] + extra))
        return out

    def hub_handlers(self, binding):
        """The tables hub builds its menu from data (HUB_MENU): an entry of a
        routine of its own runs it; an entry of a table runs what the
        program installs under the entry's handler name in
        `session.tableEntries`, by name or from a table of utilities."""
        by_path = {x.path: x for x in self.p.sources}
        menu = by_path[HUB_MENU]
        installed = collections.defaultdict(list)
        for x in self.p.sources:
            for m in re.finditer(r"tableEntries\s*\[\s*\"(\w+)\"\s*\]\s*=", x.text):
                installed[m.group(1)].append((x, m.end(), statement_end(x.code, m.end()), ()))
            if "tableEntries[handler]" in x.text:
                for m in re.finditer(r"\{\s*\"(\w+Click)\"\s*,\s*(\w+)\s*\}", x.text):
                    installed[m.group(1)].append(("free", m.group(2)))
        out = []
        for m in re.finditer(r"\b(table|own)\(\s*\d+\s*,\s*\"(\w+)\"[^;]*?(?:&TFormtabela::(\w+))?\s*[,)]", menu.text):
            name = re.sub(r"Click$", "", m.group(2))
            spans = installed.get(m.group(2), []) if m.group(1) == "table" else [(menu, m.start(3), m.end(3) + 2, ())]
            if m.group(1) == "own":
                spans = [(menu, m.start(), m.end() + 1, ())]
            out.append(Handler("TFormtabela", name, binding, spans))
        return out

    def expansions(self, s, off, fn, obj_text, rhs):
        """The controls one binding stands for: a substitution of loop or
        parameter names by each element, and code of the call sites that
        hand a helper its handler."""
        if not fn:
            return [((), [])]
        names = set(re.findall(r"\b[A-Za-z_]\w*\b", obj_text)) | set(re.findall(r"\b[A-Za-z_]\w*\b", s.code[rhs[0]:rhs[1]]))
        code = s.code
        # Enclosing loops over a braced list or a table, innermost first.
        best = None
        for m in re.finditer(r"\bfor\s*\(", code[fn.body:off]):
            at = fn.body + m.end() - 1
            close = matching(code, at, "(", ")")
            if close > off:
                continue
            body_end = matching(code, close + 1 + len(code[close + 1:]) - len(code[close + 1:].lstrip()), "{", "}") \
                if code[close + 1:].lstrip().startswith("{") else statement_end(code, close + 1)
            if body_end < off:
                continue
            header = code[at + 1:close]
            hm = re.match(r"(.*?)(?:\[([\w\s,]*)\]|\b(\w+))\s*:(?!:)(.*)$", header, re.S)
            if not hm:
                continue
            vars_ = [v.strip() for v in hm.group(2).split(",")] if hm.group(2) else [hm.group(3)]
            if not (set(vars_) & names):
                continue
            best = (vars_, hm.group(1), at + 1 + hm.start(4), close)
        if best:
            vars_, decl, range_at, range_end = best
            rows = self.range_rows(s, fn, range_at, range_end, decl, vars_)
            if rows is not None:
                return [(subst, []) for subst in rows]
        # A helper lambda of the function that binds its parameter's event.
        for m in re.finditer(r"\b(\w+)\s*=\s*\[[^\]]*\]\s*\(", code[fn.body:off]):
            at = fn.body + m.end() - 1
            close = matching(code, at, "(", ")")
            body = code.find("{", close)
            if body < 0 or matching(code, body, "{", "}") < off:
                continue
            params = [re.findall(r"\w+", p)[-1] for p in split_top(code[at + 1:close]) if re.findall(r"\w+", p)]
            hit = [i for i, p in enumerate(params) if p in set(re.findall(r"\b\w+\b", obj_text))]
            if not hit:
                continue
            helper, idx = m.group(1), hit[0]
            out = []
            after = matching(code, body, "{", "}")
            for call in re.finditer(r"\b" + re.escape(helper) + r"\s*\(", code[after:fn.end]):
                c_at = after + call.end() - 1
                c_close = matching(code, c_at, "(", ")")
                args = split_top(s.text[c_at + 1:c_close])
                if idx < len(args):
                    out.append(([(params[idx], args[idx])], [(s, c_at + 1, c_close, ())]))
            if out:
                return out
        return [((), [])]

    def range_rows(self, s, fn, at, end, decl, vars_):
        """Each element of a loop's range as a substitution of the loop's names."""
        text = s.text[at:end].strip()
        code = s.code[at:end].strip()
        brace = text.find("{")
        if brace >= 0 and text.endswith("}"):
            elements = split_top(text[brace + 1:-1])
            if len(vars_) == 1:
                return [[(vars_[0], e)] for e in elements]
            return [list(zip(vars_, split_top(e.strip()[1:-1]))) for e in elements]
        if not re.fullmatch(r"\w+", code):
            return None
        table = self.table_text(s, fn, code)
        if table is None:
            return None
        rows = [r.strip()[1:-1] for r in split_top(table) if r.strip().startswith("{")]
        if len(vars_) > 1:
            return [list(zip(vars_, split_top(r))) for r in rows]
        # A named row: its struct's fields in order.
        typ = re.findall(r"(\w+)\s*[&*]*\s*$", decl.strip())
        fields = self.p.classes.get(typ[0] if typ else "", {}).get("fields", [])
        if not fields:
            return None
        return [[(vars_[0] + "." + f, e) for f, e in zip(fields, split_top(r))] for r in rows]

    def table_text(self, s, fn, name):
        for scope_start, scope_end in ((fn.body, fn.end), (0, len(s.code))):
            m = re.search(r"\b" + re.escape(name) + r"\s*(?:\[\s*\w*\s*\])?\s*=\s*\{", s.code[scope_start:scope_end])
            if m:
                at = scope_start + m.end() - 1
                return s.text[at + 1:matching(s.code, at, "{", "}")]
        return None

    # -- what code reaches --

    def calls(self, src, start, end, cls, subst=(), skip=()):
        code = src.code[start:end]
        if skip:
            chars = list(code)
            for (a, b) in skip:
                if start <= a and b <= end:
                    chars[a - start:b - start] = " " * (b - a)
            code = "".join(chars)
        code = apply(code, subst)
        out = []
        for m in re.finditer(r"&\s*(\w+)\s*::\s*(\w+)", code):
            out += self.p.by_class.get((m.group(1), m.group(2)), [])
        for m in re.finditer(r"(\.|->)?\s*((?:\w+\s*::\s*)*)(~?\w+)\s*(?:<[^<>;(){}]*>)?\s*\(", code):
            name = m.group(3)
            if name in KEYWORDS:
                continue
            member, qual = m.group(1), re.sub(r"\s+", "", m.group(2))
            if member:
                obj = re.search(r"((?:\w+\s*(?:\.|->)\s*)*\w+)\s*(?:\(\s*\)|\[[^\]]*\])?\s*(?:\.|->)\s*$",
                                code[:m.start() + len(member)])
                chain = re.split(r"\s*(?:\.|->)\s*", obj.group(1)) if obj else []
                if name == "userClick" and chain:
                    out.append(("click", cls, chain[-1]))
                    continue
                typ = self.type_of(chain[0], src, start, cls) if chain else None
                if not chain:  # a temporary: Class(...).f(
                    before = code[:m.start() + len(member)].rstrip()[:-len(member)].rstrip()
                    if before.endswith(")"):
                        depth, k = 0, len(before) - 1
                        while k >= 0:
                            depth += {")": 1, "(": -1}.get(before[k], 0)
                            if depth == 0:
                                break
                            k -= 1
                        made = re.search(r"(\w+)\s*$", before[:k])
                        if made and made.group(1) in self.p.classes:
                            typ = made.group(1)
                for link in chain[1:]:
                    typ = self.member_type(typ, link)
                found = self.member(typ, name) if typ else []
                if not found and typ and self.member_type(typ, name, hooks=True) == "function":
                    found = [("hook",) + h for h in self.hooks.get(name, ())]
                # A name both hooks and functions bear is left unresolved on an object of unknown class.
                if not found and name in self.hooks and not self.p.owners.get(name):
                    found = [("hook",) + h for h in self.hooks[name]]
                if not found and name not in self.hooks and len(self.p.owners.get(name, ())) == 1:
                    (owner,) = self.p.owners[name]
                    found = self.p.by_class[(owner, name)] if owner else self.p.free[name]
                out += found
            elif qual:
                q = qual.split("::")[-2]
                out += (self.member(q, name) if q in self.p.classes else []) or self.p.free.get(name, [])
            else:
                found = (self.member(cls, name) if cls else []) or self.p.free.get(name, [])
                if not found and name in self.p.classes:  # a constructor
                    found = self.p.by_class.get((name, name), [])
                out += found
        for (scope, name), tables in self.constants.items():
            if (scope is None or scope == src.path) and re.search(r"\b" + re.escape(name) + r"\b", code):
                out.append(("constant", name, frozenset(tables)))
        return out

    def member(self, cls, name, seen=None):
        seen = seen if seen is not None else set()
        if not cls or cls in seen:
            return []
        seen.add(cls)
        found = self.p.by_class.get((cls, name), [])
        if found:
            return found
        for b in self.p.classes.get(cls, {}).get("bases", []):
            found = self.member(b, name, seen)
            if found:
                return found
        return []

    def member_type(self, cls, name, hooks=False):
        """The class of a member variable (or "function" for a hook), through the bases."""
        seen = set()
        while cls and cls not in seen:
            seen.add(cls)
            t = self.p.classes.get(cls, {}).get("members", {}).get(name)
            if t:
                return t if t in self.p.classes or (hooks and t == "function") else None
            bases = self.p.classes.get(cls, {}).get("bases", [])
            cls = bases[0] if bases else None
        return None

    def type_of(self, var, src, at, cls):
        if var == "this":
            return cls
        fn = self.enclosing(src, at)
        if fn:
            m = re.search(r"\b([\w:]+)(?:<[^<>;]*>)?\s*[*&]*\s*\b" + re.escape(var) + r"\b\s*[=;,)\[({:]",
                          src.code[fn.start:fn.end])
            if m and m.group(1).split("::")[-1] in self.p.classes:
                return m.group(1).split("::")[-1]
        c, seen = cls, set()
        while c and c not in seen:
            seen.add(c)
            t = self.p.classes.get(c, {}).get("members", {}).get(var)
            if t:
                return t if t in self.p.classes else None
            bases = self.p.classes.get(c, {}).get("bases", [])
            c = bases[0] if bases else None
        return None

    def written(self, src, start, end, skip=()):
        tables = set()
        for (off, t) in self.lines_of.get(src.path, ()):
            if start <= off <= end and not any(a <= off <= b for (a, b) in skip):
                tables |= t
        # A window's or the data module's bound data set, edited or posted
        # here (or handed to a function that posts it).
        code = src.code[start:end]
        if skip:
            chars = list(code)
            for (a, b) in skip:
                if start <= a and b <= end:
                    chars[a - start:b - start] = " " * (b - a)
            code = "".join(chars)
        posts = re.search(r"\bpost\w*\s*\(", code)
        for name, t in self.data_sets.items():
            if re.search(r"\b" + name + r"\s*(?:\.|->)\s*(?:edit|post|insert|append|remove)\s*\(", code) or (
                    posts and re.search(r"\b" + name + r"\b", code)):
                tables |= t
        return tables

    def edges(self, node):
        """What a node's own code writes, and the nodes it calls."""
        key = node_key(node)
        if key not in self.edge_memo:
            own, calls = set(), []
            if isinstance(node, Function):
                own = self.written(node.src, node.body, node.end, node.later)
                calls = self.calls(node.src, node.body, node.end, node.cls, skip=node.later)
            elif node[0] == "hook":
                fn, a, b = node[1:]
                own, calls = self.written(fn.src, a, b), self.calls(fn.src, a, b, fn.cls)
            elif node[0] == "span":
                _, src, a, b, subst, cls = node
                own, calls = self.written(src, a, b), self.calls(src, a, b, cls, list(subst))
            elif node[0] == "free":
                calls = list(self.p.free.get(node[1], ()))
            elif node[0] == "constant":
                own = set(node[2])
            elif node[0] == "click":
                for h in self.click_handlers.get((node[1], node[2]), ()):
                    if h.binding[2].endswith("OnClick"):
                        calls += self.span_nodes(h)
            self.edge_memo[key] = (own, calls)
        return self.edge_memo[key]

    def span_nodes(self, h):
        return [span if span[0] == "free" else ("span", span[0], span[1], span[2], tuple(span[3]), h.cls)
                for span in h.spans]

    def reach(self, node):
        """The guarded tables a node's code writes, itself or through its
        calls: passes over the graph until nothing grows (calls go round)."""
        key = node_key(node)
        if key in self.settled:
            return self.memo.get(key, set())
        while True:
            self.grew, self.visiting, self.done = False, set(), set()
            self.walk(node)
            if not self.grew:
                break
        self.settled |= self.done
        return self.memo.get(key, set())

    def walk(self, node):
        key = node_key(node)
        if key in self.done or key in self.settled or key in self.visiting:
            return self.memo.get(key, set())
        self.visiting.add(key)
        own, calls = self.edges(node)
        tables = set(own)
        for c in calls:
            tables |= self.walk(c)
        self.visiting.discard(key)
        self.done.add(key)
        if tables != self.memo.get(key, set()):
            self.memo[key] = tables
            self.grew = True
        return tables

    def handler_reach(self, h):
        tables, via = set(), []
        for span in self.span_nodes(h):
            for c in self.edges(span)[1] + ([] if span[0] == "free" else []):
                t = self.reach(c)
                if t:
                    tables |= t
                    via.append(node_label(c))
            tables |= self.edges(span)[0]
        return tables, via

    def explain(self, node, depth=0, seen=None):
        seen = seen if seen is not None else set()
        key = node_key(node)
        if key in seen or not self.reach(node):
            return
        seen.add(key)
        print("  " * depth + node_label(node) + " " + ",".join(sorted(self.reach(node))))
        own, calls = self.edges(node)
        if own:
            print("  " * (depth + 1) + "writes " + ",".join(sorted(own)))
        for c in calls:
            self.explain(c, depth + 1, seen)


def node_key(node):
    if isinstance(node, Function):
        return ("f", id(node))
    if node[0] == "hook":
        return ("h", id(node[1]), node[2])
    if node[0] == "span":
        return ("s", node[1].path, node[2], node[3], node[4], node[5])
    return node


def node_label(node):
    if isinstance(node, Function):
        return node.label()
    if node[0] == "hook":
        return "hook " + node[1].label()
    if node[0] == "constant":
        return "constant " + node[1]
    if node[0] == "span":
        return "%s:%d" % (node[1].path, node[1].line_of(node[2]))
    if node[0] == "free":
        return "free " + node[1]
    return "click " + (node[1] or "") + "|" + node[2]


def apply(code, subst):
    for name, value in subst:
        if "." in name:
            var, field = name.split(".", 1)
            code = re.sub(r"\b" + re.escape(var) + r"\s*\.\s*" + re.escape(field) + r"\b", value, code)
        else:
            code = re.sub(r"(?<![\w.>])" + re.escape(name) + r"\b", value, code)
    return code


def binding_key(line, end):
    return re.sub(r"\s+", " ", line[:end].strip())


def object_before(code, off):
    """The span of the expression whose event a binding sets (`b.OnClick`,
    `edit("X", "Y").OnExit`), or None for the window's own event."""
    i = off - 1
    while i >= 0 and code[i] == " ":
        i -= 1
    if i >= 0 and code[i] == ".":
        end = i
    elif i >= 1 and code[i - 1:i + 1] == "->":
        end = i - 1
    else:
        return None
    i = end - 1
    while i >= 0:
        c = code[i]
        if c == ")":
            depth = 0
            while i >= 0:
                if code[i] == ")":
                    depth += 1
                elif code[i] == "(":
                    depth -= 1
                    if depth == 0:
                        break
                i -= 1
            i -= 1
        elif c.isalnum() or c in "_.:*&" or code[i - 1:i + 1] == "->" or c == ">" and code[i - 1] == "-":
            i -= 1
        elif c == "-" and code[i + 1] == ">":
            i -= 1
        elif c == "(" and code[i + 1:i + 8].startswith("this->*"):
            i -= 1
        else:
            break
    return (i + 1, end)


def control_name(obj, key, src, fn, off, census):
    """How the walk's catalogue names the control (no blanks): its member
    name, an edit page's field by its column (or caption), a window's own
    event."""
    obj = obj.strip()
    if not obj:
        return key.split(".")[-1].split("->")[-1].split()[-1]
    m = FIELD_CALL.search(obj)
    if m:
        return "field:" + (m.group(2) or m.group(1).replace(" ", "_"))
    if re.search(r"lastCaption\s*\(", obj) and fn:
        prior = list(FIELD_CALL.finditer(src.text[fn.body:off]))
        return "caption:" + (prior[-1].group(1).replace(" ", "_") if prior else "?")
    m = re.search(r"\b(?:fieldControl|field|fieldByName)\s*\(\s*\"([^\"]*)\"", obj)
    if m:
        return "field:" + m.group(1)
    obj = re.sub(r"\(\s*this\s*->\s*\*\s*", "", obj)
    obj = re.sub(r"\bthis\s*->\s*", "", obj)
    obj = re.sub(r"(?:\w+\s*::\s*)+", "", obj)
    obj = re.sub(r"[&*()\s]", "", obj).replace("->", ".")
    return obj or "?"


# ---- The road finder's writers -------------------------------------------------------

def guarded_tables():
    text = open(ROADS_TEST, encoding="utf-8").read()
    listed = re.search(r"guarded\(\) \{(.*?)\};\s*return list", text, re.S).group(1)
    tables = [(t, re.findall(r'"(\w+)"', cols)) for t, cols in re.findall(r'\{"(\w+)",\s*\{([^}]*)\}\}', listed)]
    quiet = re.search(r"kNoGuardedControl = \{(.*?)\n\};", text, re.S).group(1)
    return tables + [(t, []) for t in WHOLE_TABLES], set(re.findall(r'\{"([^"]+)",', quiet))


def writer_lines():
    tables, quiet_controls = guarded_tables()
    lines = collections.defaultdict(set)
    for table, columns in tables:
        args = ["bash", ROADS_TO, table] + (["(" + "|".join(columns) + ")"] if columns else [])
        out = subprocess.run(args, cwd=ROOT, capture_output=True, text=True, check=True).stdout
        section = None
        for line in out.split("\n"):
            if line.startswith("== statements that write"):
                section = "named"
            elif line.startswith("-- writers of"):
                section = "all"
            elif line.startswith("== data sets"):
                section = "sets"
            elif line.startswith("== controls bound"):
                section = "controls"
            elif line.startswith("=="):
                section = None
            else:
                m = re.match(r"([^:]+):(\d+):(.*)", line)
                if not m or not section:
                    continue
                path, number, text = m.group(1), int(m.group(2)), m.group(3)
                if table == "PRODUTOS":
                    if section != "named" or not re.search(r"\bestoque\b", text, re.I):
                        continue
                elif section == "named" and columns:
                    continue  # the same lines come again whole under "all"
                elif section == "controls" and path in quiet_controls:
                    continue
                lines[(path, number)].add(table)
    return lines


# ---- What the walk's actions take (a proposal for the catalogue's controls) ----------

def walk_touches(census):
    """For each action of the walk, the census's handlers its code (and the
    walk's helpers it calls) clicks, types into, keys or closes, read from
    tests/app/shop_walk_*: a proposal for the catalogue's `controls`, to be
    checked by reading the action."""
    files = sorted(f for f in os.listdir(os.path.join(ROOT, "tests", "app")) if f.startswith("shop_walk")
                   and (f.endswith(".cpp") or f.endswith(".h")) and not f.endswith("_test.cpp"))
    walk = Program([os.path.join("tests", "app", f) for f in files])
    known = {h.key() for h in census.handlers if census.handler_reach(h)[0]}
    classes = {k.split("|")[0] for k in known}

    def var_type(fn, var):
        m = re.search(r"\b([\w:]+)\s*&\s*" + re.escape(var) + r"\b", fn.src.code[fn.start:fn.end])
        return m.group(1).split("::")[-1] if m else None

    touches = collections.defaultdict(set)
    for fn in walk.functions:
        code, text = fn.src.code[fn.start:fn.end], fn.src.text[fn.start:fn.end]
        ops = r"user(?:Click|DblClick|DblClickRow|KeyDown|KeyPress|PressKey|SelectPage|Type|SetText|SetDate|ClickCell|TitleClick|Close|Select)\b"
        for m in re.finditer(r"\b(\w+)\s*(?:\.|->)\s*((?:\w+\s*\.\s*)*\w+)\s*\.\s*" + ops, code):
            touches[fn].add((var_type(fn, m.group(1)), re.sub(r"\s", "", m.group(2))))
        for m in re.finditer(r"\(([^()]*)\)\s*\.\s*" + ops, code):  # (a ? x.A : x.B).userClick()
            for v in re.finditer(r"\b(\w+)\s*\.\s*(\w+)\b", m.group(1)):
                touches[fn].add((var_type(fn, v.group(1)), v.group(2)))
        for m in re.finditer(r"\bretype\s*\(\s*\*?\s*(\w+)\s*\.\s*(\w+)", code):
            touches[fn].add((var_type(fn, m.group(1)), m.group(2)))
        for m in re.finditer(r"\b(\w+)\s*(?:\.|->)\s*userKeyDown\s*\(\s*(?:forms::)?VK_(F\d+)\s*(,\s*[^)]*)?\)", code):
            shift = "Shift" if m.group(3) and "Shift" in m.group(3) else "Ctrl" if m.group(3) and "Ctrl" in m.group(3) else ""
            touches[fn].add((var_type(fn, m.group(1)), shift + m.group(2)))
        for m in re.finditer(r"\b(?:fromMenu|whenOpened|fromTables)\s*<\s*([\w:]+)\s*>", code):
            cls = m.group(1).split("::")[-1]
            touches[fn] |= {(cls, "OnClose"), (cls, "OnCloseQuery")}
        for m in re.finditer(r"\b(?:fromUtilities|fromTables\s*<[^>]*>)\s*\(\s*c\s*,\s*\"(\w+)\"|\.entry\(\s*\"(\w+)\"", text):
            touches[fn].add(("TFormtabela", m.group(1) or m.group(2)))
        for m in re.finditer(r"\"([A-Z]{3,})\"", text):  # an edit page's column typed by name
            touches[fn].add((None, "(" + m.group(1) + ")"))
    callers = collections.defaultdict(set)
    for fn in walk.functions:
        for c in re.findall(r"\b(\w+)\s*(?:<[^<>;()]*>)?\s*\(", fn.src.code[fn.body:fn.end]):
            for g in walk.free.get(c, ()):
                callers[fn].add(g)

    def closure(fn, seen):
        if fn in seen:
            return set()
        seen.add(fn)
        out = set(touches.get(fn, ()))
        for g in callers.get(fn, ()):
            out |= closure(g, seen)
        return out

    actions = {}
    for fn in walk.functions:
        if not fn.name.endswith("Actions"):
            continue
        body = fn.src.text[fn.body:fn.end]
        for m in re.finditer(r"\{\s*\"([^\"]+)\"\s*,\s*(?:(\w+)\s*\}|\[)", body):
            if m.group(2):
                roots = walk.free.get(m.group(2), [])
            else:
                lam = body[m.end() - 1:statement_end(body, m.end() - 1)]
                roots = [g for c in re.findall(r"\b(\w+)\s*\(", lam) for g in walk.free.get(c, ())]
            seen, got = set(), set()
            for r in roots:
                got |= closure(r, seen)
            keys = set()
            for (cls, ctl) in got:
                for k in known:
                    kc, kctl = k.split("|", 1)
                    if ctl.startswith("(") and kctl.endswith(ctl) and (kc in {c for c, _ in got}):
                        keys.add(k)
                    elif (cls == kc or (cls is None and kc in classes)) and kctl == ctl:
                        keys.add(k)
            actions[m.group(1)] = sorted(keys)
    return actions


def program_files():
    """The program's sources as the catalogue test reads them: every .cpp and
    .h below the repository's folders but the tests, benchmarks, fuzzers,
    build folders and hidden ones."""
    found = []
    for top in sorted(os.listdir(ROOT)):
        if top in ("tests", "bench", "fuzz") or top.startswith(("build", ".")) or not os.path.isdir(os.path.join(ROOT, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(ROOT, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            found += [os.path.relpath(os.path.join(folder, f), ROOT) for f in sorted(files) if f.endswith((".cpp", ".h"))]
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=OUT)
    ap.add_argument("--explain", help="a handler's key (Class|control): print its road to the writes")
    ap.add_argument("--taken", action="store_true",
                    help="print, for each action of the walk, the handlers its code seems to take")
    args = ap.parse_args()
    census = Census(Program(program_files()), writer_lines())
    if args.taken:
        for action, keys in sorted(walk_touches(census).items()):
            print(action + "\t" + " ".join(keys))
        return
    if args.explain:
        for h in census.handlers:
            if h.key() == args.explain:
                print(h.key(), h.binding[0].path + ":" + str(h.binding[0].line_of(h.binding[1])))
                for span in census.span_nodes(h):
                    census.explain(span, 1)
        return
    sites = collections.OrderedDict()
    reaching = {}
    for h in census.handlers:
        s, off, key = h.binding[0], h.binding[1], h.binding[2]
        site = (s.path, key)
        tables, via = census.handler_reach(h)
        sites.setdefault(site, [0, False, set()])
        sites[site][2].add(off)
        if tables:
            sites[site][1] = True
            k = h.key()
            was = reaching.get(k)
            here = s.path + ":" + str(s.line_of(off))
            if was:
                was[1] |= tables
                was[2] += [v for v in via if v not in was[2]]
            else:
                reaching[k] = [here, set(tables), list(dict.fromkeys(via)) or ["lambda"]]
    for (path, key, off) in census.inert:
        sites.setdefault((path, key), [0, False, set()])[2].add(off)
    for site, v in sites.items():
        v[0] = len(v[2])
    with open(args.out, "w", encoding="utf-8") as f:
        f.write("# The handler census (scripts/walk_census.py writes this file: run it again when a binding or\n"
                "# a road changes). \"site\": every event binding of the program's code, by file and the text of\n"
                "# its line up to the event, how many times that text binds there, and whether what it runs\n"
                "# reaches a write of a guarded table. \"handler\": each control whose handler does, as the walk's\n"
                "# catalogue names it, with where it is bound, the first calls on the way and the tables.\n")
        for (path, key), (count, writes, _) in sorted(sites.items()):
            f.write("site\t%s\t%s\t%d\t%s\n" % (path, key, count, "writes" if writes else "quiet"))
        for k in sorted(reaching):
            here, tables, via = reaching[k]
            f.write("handler\t%s\t%s\t%s\t%s\n" % (k, here, " ".join(via[:4]), ",".join(sorted(tables))))
    print("%d binding sites, %d reach a guarded write; %d handlers reach one" %
          (len(sites), sum(1 for v in sites.values() if v[1]), len(reaching)))


if __name__ == "__main__":
    main()
