#!/usr/bin/env python3
"""The functions of the page's WebAssembly that can be on the stack while the
program waits for the browser (Asyncify's only-list), from its call graph.

    asyncify-list.py WASM-DIS WASM OUTPUT SOURCE...

WASM is the program linked with its names kept and nothing instrumented
(-sASYNCIFY_ONLY with no function of the program, --profiling-funcs): the
functions there are the very ones Asyncify sees in the real link. A function
is listed when it can reach one of the imports that wait (the EM_ASYNC_JS
calls of the SOURCE files, and emscripten's fd_sync) through:
  - a direct call;
  - a call through an exception wrapper (invoke_*): to the function of the
    table index given, or, when the index is not a constant (a virtual call
    inside a try), to every function of the table of that signature;
  - an indirect call: to every function of the table of its signature.
That is all Asyncify's own analysis does, but for the last two, where it
takes every indirect call as reaching everything: and nearly every call of
the program goes through an exception wrapper. Writes one name a line, as
emcc's -sASYNCIFY_ONLY=@OUTPUT reads them, with the characters emcc or
binaryen would take for something else given as the wildcard '*'.
"""

import os
import re
import subprocess
import sys

NAME = r'\$([^\s()]+)'
LETTERS = {'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}


def unescape(name):
    return re.sub(r'\\([0-9a-fA-F]{2})', lambda m: chr(int(m.group(1), 16)), name)


def main():
    disassembler, wasm, output, *sources = sys.argv[1:]
    async_imports = {'__wasi_fd_sync'}
    for source in sources:
        with open(source, encoding='utf-8') as file:
            async_imports.update(re.findall(r'EM_ASYNC_JS\(\s*[^,]+,\s*(\w+)', file.read()))
    text = subprocess.run([disassembler, wasm], check=True, capture_output=True, text=True).stdout
    lines = text.split('\n')

    def signature(text):
        params = []
        for group in re.findall(r'\(param ([^)]*)\)', text):
            params += [word for word in group.split() if not word.startswith('$')]
        results = []
        for group in re.findall(r'\(result ([^)]*)\)', text):
            results += group.split()
        return tuple(params), tuple(results)

    types = {}         # type name -> signature
    imports = {}       # import function -> signature
    function_signature = {}
    table = []
    calls = {}         # function -> callees (functions, or ('type', signature) for any of the table)
    current = None
    for i, line in enumerate(lines):
        m = re.match(r'^ \(type ' + NAME + r' \(func(.*)\)\)$', line)
        if m:
            types[m.group(1)] = signature(m.group(2))
            continue
        m = re.match(r'^ \(import "[^"]*" "[^"]*" \(func ' + NAME + r'(.*)\)\)$', line)
        if m:
            imports[m.group(1)] = signature(m.group(2))
            continue
        m = re.match(r'^ \(elem \(i32\.const (\d+)\)(.*)\)$', line)
        if m:
            start = int(m.group(1))
            names = re.findall(NAME, m.group(2))
            table.extend([None] * (start + len(names) - len(table)))
            table[start:start + len(names)] = names
            continue
        m = re.match(r'^ \(func ' + NAME + r'(.*)$', line)
        if m:
            current = m.group(1)
            header = m.group(2)
            typed = re.match(r'^ \(type ' + NAME + r'\)', header)
            function_signature[current] = types[typed.group(1)] if typed else signature(header)
            calls[current] = set()
            continue
        if current is None:
            continue
        for callee in re.findall(r'\(call ' + NAME, line):
            # An exception wrapper, or the one emcc made of it for 64-bit
            # arguments (legalimport$invoke_*, called from legalfunc$invoke_*).
            wrapper = re.match(r'^(?:legalimport\$)?invoke_([a-z])([a-z]*)$', callee)
            if wrapper and callee in imports:
                # The table index is the wrapper's first operand; the
                # function it calls has the signature its name spells.
                rest = line.split('(call $' + callee, 1)[1]
                if not rest.strip():
                    rest = lines[i + 1] if i + 1 < len(lines) else ''
                index = re.match(r'^\s*\(i32\.const (\d+)\)', rest)
                if index and int(index.group(1)) < len(table) and table[int(index.group(1))]:
                    calls[current].add(table[int(index.group(1))])
                else:
                    calls[current].add(('type', (tuple(LETTERS[c] for c in wrapper.group(2)),
                                                 () if wrapper.group(1) == 'v' else (LETTERS[wrapper.group(1)],))))
            else:
                calls[current].add(callee)
        for type_name in re.findall(r'\(call_indirect (?:\$\S+ )?\(type ' + NAME + r'\)', line):
            calls[current].add(('type', types[type_name]))

    # The functions of the table by signature; and those of C (the C
    # library's, named without '::' or a parameter list) apart, as the C
    # library calls through pointers only its own functions: its FILE
    # callbacks and its sorts' comparisons (the program passes none of its
    # own). emcc's dynCall_* are the exception wrappers' way back in, and
    # call anything, as do its wrappers of either for 64-bit arguments
    # (legalstub$dynCall_*, legalfunc$invoke_*).
    def in_c(name):
        plain = unescape(name)
        return re.match(r'^[A-Za-z_][A-Za-z0-9_.]*$', plain) is not None and not plain.startswith('dynCall_')

    by_signature = {}
    c_by_signature = {}
    for name in table:
        if name and name in function_signature:
            by_signature.setdefault(function_signature[name], set()).add(name)
            if in_c(name):
                c_by_signature.setdefault(function_signature[name], set()).add(name)

    callers = {}
    for caller, callees in calls.items():
        for callee in callees:
            if isinstance(callee, tuple):
                targets = (c_by_signature if in_c(caller) else by_signature).get(callee[1], set())
            else:
                targets = {callee}
            for target in targets:
                callers.setdefault(target, set()).add(caller)

    if not calls or not table:
        sys.exit('asyncify-list: no functions or no table read from ' + wasm)
    # An import nothing calls is not in the module at all.
    reached = {}       # function -> the callee through which it can wait
    todo = [name for name in async_imports if name in imports]
    if not todo:
        sys.exit('asyncify-list: none of ' + ', '.join(sorted(async_imports)) + ' in ' + wasm)
    while todo:
        name = todo.pop()
        for caller in callers.get(name, ()):
            if caller not in reached:
                reached[caller] = name
                todo.append(caller)
    # PACEWARD_ASYNCIFY_WHY=NAME: the calls through which NAME can wait.
    why = os.environ.get('PACEWARD_ASYNCIFY_WHY')
    if why:
        for name in reached:
            if why in unescape(name):
                chain = [name]
                while chain[-1] in reached:
                    chain.append(reached[chain[-1]])
                print(' -> '.join(unescape(link)[:90] for link in chain))
                break

    with open(output, 'w', encoding='utf-8') as out:
        for name in sorted(reached):
            out.write(re.sub(r'[.#?,]', '*', unescape(name)) + '\n')
    print(f'asyncify-list: {len(reached)} of {len(calls)} functions can wait')


if __name__ == '__main__':
    main()
