// In-memory stand-ins for the host's templates file, the file system and the folder chooser.
import type { LibraryDialogs, LibraryFs } from "../templatesService";
import type { TemplatesHost } from "../templatesFile";

export interface FakeTemplatesHost extends TemplatesHost {
  text: string | null;
  writes: number;
  failWrite?: string;
  failRead?: string;
}

export function fakeTemplatesHost(text: string | null = null): FakeTemplatesHost {
  const host: FakeTemplatesHost = {
    text,
    writes: 0,
    async readTemplates() {
      if (host.failRead) throw new Error(host.failRead);
      return host.text;
    },
    async writeTemplates(contents: string) {
      if (host.failWrite) throw new Error(host.failWrite);
      host.writes += 1;
      host.text = contents;
      return null;
    },
  };
  return host;
}

/** Files by absolute path; folders are implied by the paths. Paths outside a granted folder are refused. */
export interface FakeFs extends LibraryFs {
  files: Map<string, string>;
  dirs: Set<string>;
  granted: string[];
}

export function fakeFs(files: Record<string, string> = {}, dirs: string[] = []): FakeFs {
  const fs: FakeFs = {
    files: new Map(Object.entries(files)),
    dirs: new Set(dirs),
    granted: [],
    async grantAccess(path) {
      fs.granted.push(path.replace(/[/\\]+$/, ""));
    },
    async writeTextFile(path, text) {
      check(path);
      fs.files.set(path, text);
    },
    async readTextFile(path) {
      check(path);
      const text = fs.files.get(path);
      if (text === undefined) throw new Error(`No such file: ${path}`);
      return text;
    },
    async readDir(path) {
      check(path);
      const prefix = `${path}/`;
      const names = new Map<string, boolean>();
      for (const p of fs.files.keys()) if (p.startsWith(prefix)) addEntry(names, p.slice(prefix.length));
      for (const d of fs.dirs) if (d.startsWith(prefix)) addEntry(names, `${d.slice(prefix.length)}/`);
      return [...names].map(([name, isDirectory]) => ({ name, isDirectory }));
    },
  };
  const check = (path: string) => {
    if (!fs.granted.some((g) => path === g || path.startsWith(`${g}/`))) throw new Error(`Forbidden path: ${path}`);
  };
  return fs;
}

function addEntry(names: Map<string, boolean>, rest: string) {
  const slash = rest.indexOf("/");
  if (slash < 0) names.set(rest, false);
  else names.set(rest.slice(0, slash), true);
}

export function fakeDialog(answer: string | null): LibraryDialogs & { titles: string[] } {
  const titles: string[] = [];
  return {
    titles,
    async pickDirectory(options) {
      titles.push(options?.title ?? "");
      return answer;
    },
  };
}
