// What the design pack service needs of the file system. The shell's file adapter has this
// shape; tests hand in one over a temporary folder.

export interface DesignDirEntry {
  /** The listed folder joined with "/" and the name. */
  path: string;
  name: string;
  isDirectory: boolean;
  /** When true for a folder, the walk does not follow it. */
  isSymlink?: boolean;
}

export interface DesignFilePorts {
  readDir(path: string): Promise<DesignDirEntry[]>;
  /** An existing folder is no error when recursive. */
  mkdir(path: string, options: { recursive: boolean }): Promise<void>;
  /** Byte copy; makes the destination's folder. Absent where the platform cannot copy. */
  copyFile?(src: string, dest: string): Promise<void>;
  /** The whole file. Absent where the platform cannot read bytes. */
  readBinaryFile?(path: string): Promise<Uint8Array>;
  readTextFile(path: string): Promise<string>;
  /** Creates or replaces the file; its folder must exist. */
  writeTextFile(path: string, text: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  remove(path: string, options: { recursive: boolean }): Promise<void>;
  /**
   * Widens the file access to a folder with everything below it. A picked folder is granted
   * without its sub-folders, and the folder import walks all of them.
   */
  grantAccess?(path: string): Promise<void>;
}

export interface DesignServicePorts {
  fs: DesignFilePorts;
  /** New record ids; random UUIDs unless a test gives its own. */
  newId?(): string;
}
