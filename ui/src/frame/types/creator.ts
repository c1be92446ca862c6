// Answers of the import, export and creator commands.

import type { ValidationReport } from './catalog';
import type { PackManifest } from './manifest';

export interface ImportResult {
  packId: string;
  packName: string;
  version: string;
  replacedExisting: boolean;
  fileCount: number;
  sizeDisplay: string;
  validation: ValidationReport;
  message: string;
}

export interface ExportResult {
  packId: string;
  packName: string;
  fileName: string;
  fileCount: number;
  sizeBytes: number;
  sizeDisplay: string;
  message: string;
}

export interface CreatorProject {
  id: string;
  name: string;
  createdAt: string;
  updatedAt: string;
  manifest: PackManifest;
  lastExportAt: string | null;
  lastExportName: string | null;
  assetCount: number;
  sizeBytes: number;
  sizeDisplay: string;
  validation: ValidationReport | null;
}

export interface CreatorAsset {
  relativePath: string;
  fileName: string;
  kind: string;
  sizeBytes: number;
  sizeDisplay: string;
  path: string;
}

export interface AssetCategory {
  id: string;
  folder: string;
  acceptedExtensions: string[];
  maxSizeDisplay: string;
}
