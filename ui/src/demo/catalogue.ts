// The built-in catalogue the browser demo answers from. It is the same document
// the backend seeds at start-up, carried into the script by the build; this is
// the only module that imports it.

import catalogueDocument from '@catalogue/catalogue.json';
import type { ArtworkSpec, PackManifest, VersionEntry } from '../frame/types';

export interface CreatorSeed {
  id: string;
  name: string;
  bio?: string | null;
  url?: string | null;
  joinedAt: string;
}

/** Catalogue facts beside the manifest; every key may be missing and takes its default. */
export interface PackListing {
  categories?: string[];
  ratingAverage?: number;
  ratingCount?: number;
  downloadCount?: number;
  featured?: boolean;
  staffPick?: boolean;
  publishedAt?: string;
  updatedAt?: string;
  sizeBytes?: number;
  tagline?: string | null;
  versionHistory?: (VersionEntry | null)[];
  screenshots?: (ArtworkSpec | null)[];
}

export interface PackSeed {
  manifest: PackManifest;
  listing: PackListing;
}

export interface DemoCatalogue {
  creators: CreatorSeed[];
  packs: PackSeed[];
}

export const demoCatalogue = catalogueDocument as DemoCatalogue;
