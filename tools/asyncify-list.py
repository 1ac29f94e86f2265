#!/usr/bin/env python3
"""The functions of the page's WebAssembly that can be on the stack while the
program waits for the browser (Asyncify's only-list), from its call graph.

    asyncify-list.py WASM-DIS WASM-OBJDUMP DEMANGLER WASM OUTPUT SOURCE...

WASM is the program linked with its names kept and nothing instrumented
(-sASYNCIFY_ONLY with no function of the program, --profiling-funcs): the
functions there are the very ones Asyncify sees in the real link. Beside it,
WASM.lto.o is the object the linker compiled the whole program into
(-Wl,--save-temps), which still says, by its relocations, where each
function's table index is written. A function is listed when it can reach
one of the imports that wait (the EM_ASYNC_JS calls of the SOURCE files, and
emscripten's fd_sync) through:
  - a direct call;
  - a call through an exception wrapper (invoke_*, and the legalfunc$invoke_*
    emcc makes of one for 64-bit arguments): to the function of the table
    index given, or, when the index is not a constant, as through a pointer;
  - a call through a pointer, to the functions of the table of its signature
    that a pointer can hold there. The object tells three kinds apart: a
    function whose index the program takes as a pointer (in code, or in data
    outside virtual tables) can be behind any pointer of its signature; one
    whose index is written only into virtual tables, only behind a call that
    loads the pointer at its slot's offset from an address; one whose index
    only the exception wrappers are given, behind no pointer at all.
That is all Asyncify's own analysis does, but for the last, where it takes
every indirect call as reaching everything; and nearly every call of the
program goes through an exception wrapper, and a virtual call of the file
calls (whose sync waits for the browser's store) shares its signature with
half the program. Where the object is missing (a build without -flto), every
function of the table can be behind any pointer of its signature.

Writes one name a line, as emcc's -sASYNCIFY_ONLY=@OUTPUT reads them, with
the characters emcc or binaryen would take for something else given as the
wildcard '*'. PACEWARD_ASYNCIFY_WHY=NAME prints the calls through which NAME
can wait ('*': for every function listed).
"""

import bisect
import os
import re
import struct
import subprocess
import sys

NAME = r'\$([^\s()]+)'
LETTERS = {'i': 'i32', 'j': 'i64', 'f': 'f32', 'd': 'f64'}
WRAPPER = re.compile(r'^(?:legalimport\$|legalfunc\$)?invoke_([a-z])([a-z]*)$')
BINARY_OPERATORS = {'add', 'sub', 'mul', 'div', 'rem', 'and', 'or', 'xor', 'shl', 'shr', 'rotl', 'rotr',
                    'min', 'max', 'copysign', 'eq', 'ne', 'lt', 'gt', 'le', 'ge'}


def unescape(name):
    return re.sub(r'\\([0-9a-fA-F]{2})', lambda m: chr(int(m.group(1), 16)), name)


def signature(text):
    params = []
    for group in re.findall(r'\(param ([^)]*)\)', text):
        params += [word for word in group.split() if not word.startswith('$')]
    results = []
    for group in re.findall(r'\(result ([^)]*)\)', text):
        results += group.split()
    return tuple(params), tuple(results)


def wrapper_signature(match):
    return (tuple(LETTERS[c] for c in match.group(2)),
            () if match.group(1) == 'v' else (LETTERS[match.group(1)],))


# --- The module as the disassembler prints it ---

def parse(text):
    """A function body in the disassembler's folded form as nested lists:
    each (...) a list, its first item the instruction, then its immediates
    and its operands."""
    root = []
    stack = [root]
    for token in re.findall(r'\(|\)|[^\s()]+', text):
        if token == '(':
            node = []
            stack[-1].append(node)
            stack.append(node)
        elif token == ')':
            if len(stack) > 1:  # the last closes the function itself
                stack.pop()
        else:
            stack[-1].append(token)
    return root


def operands(node):
    return [child for child in node if isinstance(child, list)]


def slot_offset(index):
    """How a call's table index is found: the offset it is loaded from, off
    an address held in a local, loaded or returned by a call (a virtual
    table's, in a virtual call); ('data', address, offset or None) when it is
    loaded from a table at a constant address (a variant's visitors); None
    when it is found some other way."""
    if not index or index[0] != 'i32.load':
        return None
    immediates = [item for item in index if isinstance(item, str)]
    if any(item.startswith('align=') and item != 'align=4' for item in immediates):
        return None
    offset = 0
    for item in immediates:
        if item.startswith('offset='):
            offset = int(item[len('offset='):], 0)
    address = operands(index)
    if len(address) != 1 or not address[0]:
        return None
    # An address computed by adding to one could be another slot than the
    # offset says.
    if address[0][0] in ('local.get', 'local.tee', 'global.get', 'i32.load', 'call', 'call_indirect'):
        return offset
    if address[0][0] == 'i32.const':
        return ('data', int(address[0][1], 0), offset)
    if address[0][0] == 'i32.add':
        for term in operands(address[0]):
            if term and term[0] == 'i32.const':
                return ('data', int(term[1], 0), None)
    return None


def local_slots(tree):
    """How the calls of one function find the slot of an index kept in a
    local: from the last value the local was given before the call, when
    that assignment is on every way to the call (in an earlier statement of
    a block around the call, not in an arm of an if or inside a block that a
    branch could leave first) and no loop around the call but not around the
    assignment gives the local another value. Returns a function of the
    index expression."""
    order = {}
    paths = {}
    sets = {}          # local -> [(order, path, value, node)]
    clock = iter(range(1 << 62))

    def walk(node, path):
        order[id(node)] = next(clock)
        paths[id(node)] = path
        kids = operands(node)
        for position, child in enumerate(kids):
            walk(child, path + [(node, position)])
        # A local is given its value once the value is worked out.
        if node and isinstance(node[0], str) and node[0] in ('local.set', 'local.tee'):
            order[id(node)] = next(clock)
            sets.setdefault(node[1], []).append((order[id(node)], path, kids[0] if kids else None, node))

    walk(tree, [])

    def resolve(index):
        if not index:
            return None
        if index[0] != 'local.get':
            return slot_offset(index)
        here = order[id(index)]
        path = paths[id(index)]
        before = [entry for entry in sets.get(index[1], ()) if entry[0] < here]
        if not before:
            return None  # a parameter
        _, set_path, value, set_node = max(before, key=lambda entry: entry[0])
        depth = 0
        while (depth < len(set_path) and depth < len(path) and set_path[depth][0] is path[depth][0]
               and set_path[depth][1] == path[depth][1]):
            depth += 1
        if depth >= len(set_path) or depth >= len(path):
            return None
        parent, set_position = set_path[depth]
        if parent[0] == 'if' and set_position != 0:
            return None
        if any(node[0] in ('block', 'loop', 'if', 'try') for node, _ in set_path[depth + 1:]):
            return None
        for node, _ in path[depth + 1:]:
            if node[0] == 'loop' and any(entry[3] is not set_node and is_inside(entry[1], node)
                                         for entry in sets[index[1]]):
                return None
        return slot_offset(value) if value else None

    return resolve


def is_inside(path, node):
    return any(ancestor is node for ancestor, _ in path)


def read_memory(lines):
    """The module's data segments as one image of its memory."""
    segments = []
    for line in lines:
        m = re.match(r'^ \(data (?:\$\S+ )?\(i32\.const (\d+)\) "(.*)"\)$', line)
        if not m:
            continue
        raw = bytearray()
        text = m.group(2)
        i = 0
        while i < len(text):
            if text[i] == '\\':
                if re.match(r'[0-9a-fA-F]{2}', text[i + 1:i + 3]):
                    raw.append(int(text[i + 1:i + 3], 16))
                    i += 3
                    continue
                raw.append({'t': 9, 'n': 10, 'r': 13}.get(text[i + 1], ord(text[i + 1])))
                i += 2
                continue
            raw += text[i].encode('utf-8')
            i += 1
        segments.append((int(m.group(1)), bytes(raw)))
    end = max((start + len(raw) for start, raw in segments), default=0)
    memory = bytearray(end)
    for start, raw in segments:
        memory[start:start + len(raw)] = raw
    return bytes(memory)


def word(memory, address):
    if address < 0 or address + 4 > len(memory):
        return None
    return struct.unpack_from('<i', memory, address)[0]


def virtual_slots(memory, table_size):
    """The words of the module's data that may be slots of virtual tables,
    found by the two words before a table's first slot: the offset to the
    top of the object (zero or negative) and the address of the class's
    type_info, whose second word points to the class's name. The slots run
    on while they hold indexes into the function table (too far at times,
    which only makes fewer calls count as reading a table of the data)."""
    def is_text(address):
        if address is None or address <= 0 or address >= len(memory):
            return False
        end = memory.find(b'\0', address)
        return end > address and all(32 < byte < 127 for byte in memory[address:end])

    def is_type_info(address):
        return (address is not None and 0 < address < len(memory) and address % 4 == 0
                and 0 < (word(memory, address) or 0) < len(memory) and is_text(word(memory, address + 4)))

    slots = {}
    for start in range(8, len(memory) - 3, 4):
        top = word(memory, start - 8)
        if not -(1 << 20) <= top <= 0 or not is_type_info(word(memory, start - 4)):
            continue
        address = start
        while (word(memory, address) or 0) > 0 and word(memory, address) < table_size:
            slots[address] = start
            address += 4
    return slots


# --- The program's compiled object, with its relocations ---

def arity(instruction, function_arity, type_arity):
    """(values taken, values left) of one instruction of the object's code,
    or None for control flow, which ends the search for a value's user."""
    words = instruction.split()
    op = words[0]
    if op == 'call':
        return function_arity.get(int(words[1]))
    if op == 'call_indirect':
        taken, left = type_arity[int(re.search(r'\(type (\d+)\)', instruction).group(1))]
        return taken + 1, left
    if op in ('local.get', 'global.get', 'memory.size') or op.endswith('.const'):
        return 0, 1
    if op in ('local.set', 'global.set', 'drop'):
        return 1, 0
    if op in ('local.tee', 'memory.grow'):
        return 1, 1
    if op == 'select':
        return 3, 1
    if op.startswith('local['):
        return 0, 0
    kind, _, name = op.partition('.')
    if kind not in ('i32', 'i64', 'f32', 'f64'):
        return None
    if name.startswith('load'):
        return 1, 1
    if name.startswith('store'):
        return 2, 0
    return (2, 1) if name.split('_')[0] in BINARY_OPERATORS else (1, 1)


def run(*command, given=None):
    return subprocess.run(command, input=given, check=True, capture_output=True, text=True).stdout


def object_references(objdump, obj):
    """By mangled name: the functions whose table index the program takes as
    a pointer, the offsets of the virtual table slots holding each, the
    functions with any table index written at all, and every function."""
    type_arity = {}
    function_arity = {}
    function_name = {}
    segment_names = []
    data_relocations = []
    section = None
    for line in run(objdump, '-x', obj).split('\n'):
        m = re.match(r'^(\w+)(?:\[\d+\])?:$', line)
        if m:
            section = m.group(1)
            continue
        m = re.match(r'^ - name: "(.*)"$', line)
        if m and section == 'Custom':
            section = m.group(1)
            continue
        m = re.match(r'^ - type\[(\d+)\] \((.*)\) -> (.*)$', line)
        if m:
            params = [p for p in m.group(2).split(', ') if p]
            type_arity[int(m.group(1))] = (len(params), 0 if m.group(3) == 'nil' else len(m.group(3).split(', ')))
            continue
        m = re.match(r'^ - func\[(\d+)\] sig=(\d+) <([^>]*)>', line)
        if m and section in ('Import', 'Function'):
            function_arity[int(m.group(1))] = type_arity[int(m.group(2))]
            function_name[int(m.group(1))] = m.group(3)
            continue
        m = re.match(r'^ - segment\[(\d+)\] <([^>]*)>', line)
        if m and section == 'Data':
            segment_names.append(m.group(2))
            continue
        m = re.match(r'^   - (R_WASM_(?:TABLE_INDEX|MEMORY_ADDR)_I32) offset=0x[0-9a-f]+\(file=0x([0-9a-f]+)\) '
                     r'symbol=\d+ <([^>]*)>', line)
        if m and section == 'reloc.DATA':
            data_relocations.append((int(m.group(2), 16), m.group(1), m.group(3)))
    data_start = int(re.search(r'^ +Data start=0x([0-9a-f]+)', run(objdump, '-h', obj), re.M).group(1), 16)

    # The data relocations are by place in the file: the segments' places.
    with open(obj, 'rb') as file:
        binary = file.read()

    def leb(at):
        value = shift = 0
        while True:
            byte = binary[at]
            at += 1
            value |= (byte & 0x7f) << shift
            shift += 7
            if byte < 0x80:
                return value, at

    count, at = leb(data_start)
    starts = []
    for _ in range(count):
        flags, at = leb(at)
        if flags == 2:
            _, at = leb(at)
        if flags != 1:
            if binary[at] != 0x41:  # its address, an i32.const
                sys.exit('asyncify-list: a data segment of ' + obj + ' at no constant address')
            _, at = leb(at + 1)
            at += 1  # the expression's end
        size, at = leb(at)
        starts.append(at)
        at += size

    taken = set()
    slots = {}
    indexed = set()
    address_point = {}
    for offset, kind, symbol in sorted(data_relocations):
        segment = bisect.bisect_right(starts, offset) - 1
        virtual = re.search(r'\.(?:\.L)?_ZT[VC]', segment_names[segment]) is not None
        if kind == 'R_WASM_MEMORY_ADDR_I32':
            if virtual and re.match(r'(?:\.L)?_ZTI', symbol):
                address_point[segment] = offset + 4  # the slots follow the type_info
            continue
        indexed.add(symbol)
        if virtual and segment in address_point:
            slots.setdefault(symbol, set()).add(offset - address_point[segment])
        else:
            taken.add(symbol)

    # In code, a table index is a pointer unless its user is an exception
    # wrapper's call, which is given it as the function to call, first.
    instructions = []
    for line in run(objdump, '-d', '-r', obj).split('\n'):
        m = re.match(r'^ [0-9a-f]+: [0-9a-f ]+\| *(.*)$', line)
        if m:
            instructions.append([m.group(1).strip(), None])
            continue
        m = re.match(r'^ +[0-9a-f]+: R_WASM_TABLE_INDEX_SLEB \d+ <([^>]*)>', line)
        if m and instructions:
            instructions[-1][1] = m.group(1)
            indexed.add(m.group(1))
        elif re.match(r'^[0-9a-f]+ func\[', line):
            instructions.append(['', None])
    taken |= taken_in_code(instructions, function_arity, type_arity, function_name)
    return taken, slots, indexed, set(function_name.values())


def taken_in_code(instructions, function_arity, type_arity, function_name):
    """The symbols whose table index the code takes as a pointer: each index
    (an instruction with its symbol) is followed, by the values each later
    instruction takes and leaves, to the one that takes it; only the first
    value of an exception wrapper's call is not a pointer. Control flow before
    that (a value kept across a branch) counts as a pointer."""
    taken = set()
    for i, (_, symbol) in enumerate(instructions):
        if symbol is None:
            continue
        height = 1
        for later, _ in instructions[i + 1:]:
            counts = arity(later, function_arity, type_arity) if later else None
            if counts is None:
                break
            used, left = counts
            if used >= height:
                if used - height == 0 and later.startswith('call ') and \
                        WRAPPER.match(function_name.get(int(later.split()[1]), '')):
                    symbol = None
                break
            height += left - used
        if symbol:
            taken.add(symbol)
    return taken


# --- The list ---

def main():
    disassembler, objdump, demangler, wasm, output, *sources = sys.argv[1:]
    async_imports = {'__wasi_fd_sync'}
    for source in sources:
        with open(source, encoding='utf-8') as file:
            async_imports.update(re.findall(r'EM_ASYNC_JS\(\s*[^,]+,\s*(\w+)', file.read()))
    lines = run(disassembler, wasm).split('\n')

    types = {}         # type name -> signature
    imports = {}       # import function -> signature
    function_signature = {}
    bodies = {}        # function -> its lines
    table = []
    current = None
    for line in lines:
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
            current = None
            continue
        m = re.match(r'^ \(func ' + NAME + r'(.*)$', line)
        if m:
            current = m.group(1)
            typed = re.match(r'^ \(type ' + NAME + r'\)', m.group(2))
            function_signature[current] = types[typed.group(1)] if typed else signature(m.group(2))
            bodies[current] = []
            continue
        if line.startswith(' (') and not line.startswith('  '):
            current = None
        if current is not None:
            bodies[current].append(line)
    if not bodies or not table:
        sys.exit('asyncify-list: no functions or no table read from ' + wasm)
    memory = read_memory(lines)

    # emcc's legalfunc$invoke_* passes its first value on as the index; but
    # the optimizer may have moved the one index all its callers gave into
    # it, and then they pass only the arguments: a function like any other.
    forwarding = {function for function, body in bodies.items() if function.startswith('legalfunc$')
                  and re.search(r'\(call \$legalimport\$invoke_\w+\s*\(local\.get \$0\)', ' '.join(body))}

    # Each call of each function: ('direct', name) or ('pointer', signature,
    # how its index is found).
    calls = {}
    for function, body in bodies.items():
        found = []
        tree = parse('\n'.join(body))

        def visit(node):
            kids = operands(node)
            if node and isinstance(node[0], str) and node[0] == 'call':
                callee = node[1][1:]
                wrapper = WRAPPER.match(callee)
                if wrapper and (callee in imports or callee in forwarding) and kids:
                    index = kids[0]
                    if index[0] == 'i32.const' and 0 <= int(index[1], 0) < len(table) and table[int(index[1], 0)]:
                        found.append(('direct', table[int(index[1], 0)]))
                    else:
                        found.append(('pointer', wrapper_signature(wrapper), index))
                else:
                    found.append(('direct', callee))
            elif node and isinstance(node[0], str) and node[0] == 'call_indirect':
                typed = [kid for kid in kids if kid and kid[0] == 'type']
                args = [kid for kid in kids if not (kid and kid[0] in ('type', 'param', 'result'))]
                found.append(('pointer', types[typed[0][1][1:]], args[-1] if args else None))
            for child in kids:
                visit(child)

        visit(tree)
        offset_of = local_slots(tree)
        calls[function] = [call if call[0] == 'direct' else ('pointer', call[1], offset_of(call[2]))
                           for call in found]

    # What a pointer of each signature can hold. The object's names are
    # mangled; a function of the table whose name matches none of them, or
    # that stands at several places of the table (functions merged after the
    # link), or whose index no relocation wrote (a call the optimizer made
    # indirect), counts as taken as a pointer.
    known = {}
    taken, object_slots, indexed = set(), {}, set()
    if os.path.exists(wasm + '.lto.o'):
        taken, object_slots, indexed, object_functions = object_references(objdump, wasm + '.lto.o')
        mangled = sorted(object_functions)
        for plain, readable in zip(mangled, run(demangler, given='\n'.join(mangled) + '\n').split('\n')):
            known.setdefault(readable, []).append(plain)
    entries = {}
    for name in table:
        entries[name] = entries.get(name, 0) + 1
    by_signature = {}      # signature -> functions taken as pointers
    by_slot = {}           # (signature, offset) -> functions of virtual tables
    all_of_signature = {}
    for name in table:
        if not name or name not in function_signature:
            continue
        sig = function_signature[name]
        all_of_signature.setdefault(sig, set()).add(name)
        plains = known.get(unescape(name)) or known.get(re.sub(r'\.\d+$', '', unescape(name)))
        if (not plains or entries[name] > 1 or any(plain in taken for plain in plains)
                or not any(plain in indexed for plain in plains)):
            by_signature.setdefault(sig, set()).add(name)
        for plain in plains or ():
            for offset in object_slots.get(plain, ()):
                by_slot.setdefault((sig, offset), set()).add(name)
    # binaryen merges functions that differ in constants into one given them
    # (byn$mgfn-shared$...): then a wrapper's index may be a parameter.
    merged = any(name.startswith('byn$mgfn') for name in bodies)
    data_slots = virtual_slots(memory, len(table))
    table_starts = set(data_slots.values())

    # The C library (its functions named without '::' or a parameter list)
    # calls through pointers only its own functions: its FILE callbacks and
    # its sorts' comparisons (the program passes none of its own). emcc's
    # dynCall_* are the exception wrappers' way back in, and call anything.
    def in_c(name):
        plain = unescape(name)
        return re.match(r'^[A-Za-z_][A-Za-z0-9_.]*$', plain) is not None and not plain.startswith('dynCall_')

    def targets_of(sig, found_by):
        targets = set(by_signature.get(sig, ()))
        if isinstance(found_by, tuple):
            _, base, offset = found_by
            if offset is not None and base + offset in data_slots:
                value = word(memory, base + offset)
                return targets | ({table[value]} if table[value] else set())
            if base not in data_slots and base not in table_starts:
                return targets  # a table of the data holds only pointers taken
            found_by = None
        if found_by is None:
            if merged:
                return set(all_of_signature.get(sig, ()))
            for (slot_sig, _), names in by_slot.items():
                if slot_sig == sig:
                    targets |= names
            return targets
        return targets | by_slot.get((sig, found_by), set())

    # emcc's dynCall_* (and legalstub$dynCall_*, for 64-bit arguments) are
    # how the exception wrappers call back in: any function of the table.
    def is_way_back_in(name):
        return re.match(r'^(?:legalstub\$)?dynCall_', name) is not None

    callers = {}
    for caller, found in calls.items():
        for call in found:
            if call[0] == 'direct':
                targets = {call[1]}
            elif is_way_back_in(caller):
                targets = set(all_of_signature.get(call[1], ()))
            else:
                targets = targets_of(call[1], call[2])
            if call[0] != 'direct' and in_c(caller):
                targets = {name for name in targets if in_c(name)}
            for target in targets:
                callers.setdefault(target, set()).add(caller)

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
    why = os.environ.get('PACEWARD_ASYNCIFY_WHY')
    for name in sorted(reached) if why else ():
        if why == '*' or why in unescape(name):
            chain = [name]
            while chain[-1] in reached:
                chain.append(reached[chain[-1]])
            print(' -> '.join(unescape(link)[:90] for link in chain))

    with open(output, 'w', encoding='utf-8') as out:
        for name in sorted(reached):
            out.write(re.sub(r'[.#?,]', '*', unescape(name)) + '\n')
    print(f'asyncify-list: {len(reached)} of {len(calls)} functions can wait')


if __name__ == '__main__':
    main()
